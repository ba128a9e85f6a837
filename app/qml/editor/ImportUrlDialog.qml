import QtQuick
import Quenzit

// Asks for the URL to import from, checking it as the user types: an empty value and a value
// that is not a URL are refused with their messages. Closes with the URL, or null on Cancel.
CommonDialog {
    id: dialog

    // The check: the message key of the problem, "" for a good value.
    property var validate: text => ""
    readonly property string errorKey: validate(field.text)
    readonly property alias field: field
    // The message shows once the user typed or tried to confirm.
    property bool touched: false

    title: L10n.tr.text("import")

    CommonTextField {
        id: field
        objectName: "importUrlField"
        width: parent.width
        labelText: L10n.tr.text("url")
        labelBackground: Theme.surfaceContainerHigh
        Component.onCompleted: forceActiveFocus()
        onTextEdited: dialog.touched = true
        onAccepted: dialog.submit()
    }
    Text {
        objectName: "importUrlError"
        width: parent.width
        visible: dialog.touched
        topPadding: 4
        leftPadding: 16
        text: dialog.errorKey.length > 0 ? L10n.tr.format(dialog.errorKey, L10n.tr.text("value")) : ""
        font: Theme.bodySmall
        color: Theme.error
        wrapMode: Text.Wrap
    }

    function submit() {
        touched = true
        if (errorKey.length === 0)
            close(field.text)
    }

    actions: [
        CommonTextButton {
            text: L10n.tr.text("cancel")
            onClicked: dialog.close(null)
        },
        CommonTextButton {
            objectName: "importUrlConfirm"
            text: L10n.tr.text("confirm")
            onClicked: dialog.submit()
        }
    ]
}
