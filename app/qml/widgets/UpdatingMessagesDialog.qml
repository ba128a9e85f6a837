import QtQuick
import Quenzit

// The failures of a bulk update: one row per entry (label as title, message as subtitle, both
// plain text) in a list at most 200 high, and Confirm (true).
CommonDialog {
    id: dialog

    // [{label, message}]
    property var messages: []

    title: L10n.tr.text("tip")
    padding: ({ left: 0, top: 16, right: 0, bottom: 24 })

    Item {
        width: parent ? parent.width : 300
        height: Math.min(list.contentHeight, 200) + 8

        ListView {
            id: list
            objectName: "updatingMessagesList"
            y: 4
            width: parent.width
            height: parent.height - 8
            clip: true
            model: dialog.messages
            boundsBehavior: Flickable.StopAtBounds

            delegate: Item {
                id: entry
                required property var modelData
                required property int index
                width: ListView.view.width
                height: column.implicitHeight + 16

                Rectangle {
                    visible: entry.index > 0
                    width: parent.width
                    height: 1
                    color: Theme.outlineVariant
                }
                Column {
                    id: column
                    x: 24
                    y: 8
                    width: parent.width - 48
                    spacing: 2
                    Text {
                        objectName: "updatingLabel"
                        width: parent.width
                        text: entry.modelData.label
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font: Theme.bodyLarge
                        color: Theme.onSurface
                    }
                    Text {
                        objectName: "updatingMessage"
                        width: parent.width
                        text: entry.modelData.message
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font: Theme.bodyMedium
                        color: Theme.onSurfaceVariant
                    }
                }
            }
        }
    }

    actions: [
        CommonTextButton {
            objectName: "confirmButton"
            text: L10n.tr.text("confirm")
            onClicked: dialog.close(true)
        }
    ]
}
