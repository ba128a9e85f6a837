import QtQuick
import Quenzit

MapFieldItem {
    objectName: "NameserverPolicyItem"
    fieldName: "patchClashConfigProvider.dns.nameserverPolicy"
    title: L10n.tr.text("nameserverPolicy")
    subtitle: L10n.tr.text("nameserverPolicyDesc")
}
