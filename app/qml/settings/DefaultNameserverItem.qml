import QtQuick
import Quenzit

ListFieldItem {
    objectName: "DefaultNameserverItem"
    fieldName: "patchClashConfigProvider.dns.defaultNameserver"
    title: L10n.tr.text("defaultNameserver")
    subtitle: L10n.tr.text("defaultNameserverDesc")
}
