import QtQuick
import Quenzit

// The standard message dialog: the message as selectable text (plain, or rich text when
// `richText` is set: callers escape texts from outside the app first) in a box 300 wide and at
// most 200 high that scrolls, Cancel (false; only when cancelable) and Confirm (true).
CommonDialog {
    id: dialog

    property string message
    property bool cancelable: true
    property bool richText: false

    title: L10n.tr.text("tip")

    CommonFlickable {
        id: messageBox
        width: Math.min(300, parent ? parent.width : 300)
        height: Math.min(messageText.implicitHeight, 200)
        contentWidth: width
        contentHeight: messageText.implicitHeight
        clip: true

        TextEdit {
            id: messageText
            objectName: "messageText"
            width: messageBox.width
            text: dialog.message
            textFormat: dialog.richText ? TextEdit.RichText : TextEdit.PlainText
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.Wrap
            font: Theme.labelLarge
            color: Theme.onSurfaceVariant
            selectionColor: Theme.withAlpha(Theme.primary, 97)
            selectedTextColor: Theme.onSurface
        }
    }

    actions: [
        CommonTextButton {
            objectName: "cancelButton"
            visible: dialog.cancelable
            text: L10n.tr.text("cancel")
            onClicked: dialog.close(false)
        },
        CommonTextButton {
            objectName: "confirmButton"
            text: L10n.tr.text("confirm")
            onClicked: dialog.close(true)
        }
    ]
}
