import QtQuick
import Quenzit

// The row of one rule: its kind's name and, below, its content (the rule set for RULE-SET) in
// mono type at the left; at the right the info mark of an invalid row, the target (the sub-rule
// for SUB-RULE) in its status colour, and the check box. A tap toggles the row in selection mode
// and opens the rule otherwise; the check box always toggles. `statusColor` and `invalid` come
// from the list's model (OverrideRules decides them).
Item {
    id: root

    property var rule: null
    property string kind
    property string content
    property var target: null
    property bool invalid: false
    property string statusColor: "tertiary"
    property bool isSelected: false
    property bool isSelecting: false
    property var onSelected: null
    property var onEdit: null
    property var host: null

    readonly property color targetColor: OverrideRules.statusColor(statusColor, Theme.primary, Theme.tertiary,
                                                                    Theme.secondary, Theme.error)
    readonly property string invalidText: {
        if (!rule)
            return ""
        const message = OverrideRules.invalidMessage(rule)
        return message.key ? L10n.tr.format(message.key, message.argument) : ""
    }
    readonly property alias row: row

    implicitWidth: 320
    implicitHeight: row.implicitHeight

    function _select() {
        if (typeof onSelected === "function")
            onSelected()
    }

    DecorationListItem {
        id: row
        anchors.fill: parent
        isSelected: root.isSelected
        isInvalid: root.invalid
        padding: ({ left: 16, right: 0, top: 0, bottom: 0 })
        onPressed: () => {
            if (root.isSelecting)
                root._select()
            else if (typeof root.onEdit === "function")
                root.onEdit(root.rule)
        }
        trailing: Component {
            Row {
                spacing: 4
                InfoMessageButton {
                    objectName: "invalidInfo"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: root.invalid
                    iconSize: Theme.ap(16)
                    message: root.invalidText
                    host: root.host
                }
                Text {
                    objectName: "ruleTarget"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: root.target !== null && root.target !== undefined
                    text: visible ? root.target : ""
                    font: Theme.toJetBrainsMono(Theme.bodyMedium)
                    color: root.targetColor
                    textFormat: Text.PlainText
                }
                Item {
                    width: 48
                    height: 48
                    CommonCheckBox {
                        objectName: "rowCheckBox"
                        anchors.centerIn: parent
                        value: root.isSelected
                        onChanged: () => root._select()
                    }
                }
            }
        }
    }

    Column {
        x: 16
        width: Math.max(0, root.width - x - 160)
        anchors.verticalCenter: parent.verticalCenter
        Text {
            objectName: "ruleKind"
            width: parent.width
            text: root.kind
            font: Theme.toJetBrainsMono(Theme.bodyLarge)
            color: row.card.foregroundColor
            elide: Text.ElideRight
            textFormat: Text.PlainText
        }
        TooltipText {
            objectName: "ruleContent"
            width: parent.width
            text: root.content
            font: Theme.toJetBrainsMono(Theme.bodyMedium)
            color: Theme.opacity60(row.card.foregroundColor)
            maximumLineCount: 1
            elide: Text.ElideRight
            wrapMode: Text.NoWrap
            textFormat: Text.PlainText
        }
    }
}
