import QtQuick
import Quenzit

ListFieldItem {
    objectName: "NameserverItem"
    fieldName: "patchClashConfigProvider.dns.nameserver"
    title: L10n.tr.text("nameserver")
    subtitle: L10n.tr.text("nameserverDesc")
}
