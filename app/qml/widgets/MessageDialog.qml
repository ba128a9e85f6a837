import QtQuick
import Quenzit

// The standard message dialog: the message as selectable plain text in a box 300 wide and at
// most 200 high that scrolls, Cancel (false; only when cancelable) and Confirm (true).
CommonDialog {
    id: dialog

    property string message
    property bool cancelable: true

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
            textFormat: TextEdit.PlainText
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
