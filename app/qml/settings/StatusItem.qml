import QtQuick
import Quenzit

SwitchFieldItem {
    objectName: "StatusItem"
    fieldName: "patchClashConfigProvider.dns.enable"
    title: L10n.tr.text("status")
    subtitle: L10n.tr.text("statusDesc")
}
