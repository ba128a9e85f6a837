import QtQuick
import Quenzit

SwitchFieldItem {
    objectName: "PreferH3Item"
    fieldName: "patchClashConfigProvider.dns.preferH3"
    title: "PreferH3"
    subtitle: L10n.tr.text("preferH3Desc")
}
