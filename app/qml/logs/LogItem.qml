import QtQuick
import QtQuick.Templates as T
import Quenzit

// One log line: the payload, selectable, in the colour of its level; 16 below, the level as a
// chip (pressing it reports the level's name through `onKeyword`) and the time at the end.
T.AbstractButton {
    id: root

    required property string payload
    required property string level
    required property string dateTime
    property var onKeyword: null

    readonly property color levelColor: level === "debug" ? Theme.onSurfaceVariant
        : level === "warning" ? Theme.tertiary
        : level === "error" ? Theme.error
        : level === "silent" ? Theme.outline
        : Theme.onSurface

    implicitWidth: 320
    implicitHeight: column.implicitHeight + 2 * (4 + 12)
    hoverEnabled: true
    Accessible.name: payload

    background: Rectangle {
        color: root.down ? Theme.withAlpha(Theme.onSurface, 26)
             : root.hovered ? Theme.withAlpha(Theme.onSurface, 20) : "transparent"
    }

    contentItem: Item {
        Column {
            id: column
            x: 16
            y: (parent.height - height) / 2
            width: parent.width - 32
            spacing: 16
            TextEdit {
                objectName: "logPayload"
                width: parent.width
                readOnly: true
                selectByMouse: true
                textFormat: TextEdit.PlainText
                wrapMode: TextEdit.WrapAnywhere
                text: root.payload
                font: Theme.bodyLarge
                color: root.levelColor
                selectionColor: Theme.withAlpha(Theme.primary, 80)
            }
            Item {
                width: parent.width
                height: levelChip.implicitHeight
                CommonChip {
                    id: levelChip
                    objectName: "levelChip"
                    label: root.level
                    onPressed: if (typeof root.onKeyword === "function") root.onKeyword(root.level)
                }
                Text {
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.dateTime
                    font: Theme.bodySmall
                    color: Theme.onSurface
                    opacity: 0.8
                    textFormat: Text.PlainText
                }
            }
        }
    }
}
