import QtQuick
import Quenzit

// The global added rules, each switched on or off for one profile (a rule is on unless the
// profile lists it as disabled). The rules themselves are not edited here.
BaseScaffold {
    id: root
    objectName: "editGlobalAddedRulesPage"

    property string profileId
    property var host: null
    property QtObject containerHandle: null
    readonly property QtObject controller: containerHandle ? containerHandle.ruleList() : ownController

    title: L10n.tr.text("editGlobalRules")

    RuleListController { id: ownController }
    Binding { target: root.controller; property: "disabledFor"; value: root.profileId }

    NullStatus {
        objectName: "emptyRules"
        anchors.fill: parent
        visible: root.controller.count === 0
        label: L10n.tr.format("nullTip", L10n.tr.text("rule"))
        illustration: Component { RuleEmptyIllustration {} }
    }

    CommonFlickable {
        anchors.fill: parent
        contentWidth: width
        visible: root.controller.count > 0
        contentHeight: rows.implicitHeight + 32
        Column {
            id: rows
            x: 16
            y: 16
            width: parent.width - 32
            Repeater {
                model: root.controller.rules
                Item {
                    id: slot
                    required property int index
                    required property string ruleId
                    required property string rawValue
                    required property bool ruleEnabled
                    objectName: "globalRuleRow" + index
                    width: rows.width
                    height: OverrideRules.ruleItemHeight(Theme.bodyLarge, Theme.bodyMedium)
                    ItemPositionProvider {
                        anchors.fill: parent
                        position: OverrideRules.position(slot.index, root.controller.count)
                        RuleStatusItem {
                            objectName: "ruleStatusItem"
                            anchors.fill: parent
                            rawValue: slot.rawValue
                            isEnabled: slot.ruleEnabled
                            onChanged: value => root.controller.setEnabled(slot.ruleId, value)
                        }
                    }
                }
            }
        }
    }
}
