import QtQuick
import Quenzit

SwitchFieldItem {
    objectName: "RespectRulesItem"
    fieldName: "patchClashConfigProvider.dns.respectRules"
    title: L10n.tr.text("respectRules")
    subtitle: L10n.tr.text("respectRulesDesc")
}
