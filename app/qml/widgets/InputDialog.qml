import QtQuick
import Quenzit

// One text field with Cancel or Reset, and Submit. Reset is offered instead of Cancel when a
// `resetValue` exists and differs from the field's text when the dialog builds; it returns
// `resetValue` without validation. Submit and Enter run `validator` (the only check: an empty
// text is fine unless it rejects it) and return the text exactly as typed.
CommonDialog {
    id: dialog

    property string value
    property string suffixText
    property string labelText
    property string hintText
    property var resetValue: null
    property var validator: null
    // "onUserInteraction" or "onUnfocus".
    property string autovalidateMode: "onUserInteraction"
    property int maxLength: -1

    readonly property alias field: field
    property string errorText: ""
    property bool _touched: false
    // Decided when the dialog builds; typing does not change the action row.
    property bool offersReset: false

    function _validate() {
        const error = typeof validator === "function" ? validator(field.text) : null
        errorText = error ? String(error) : ""
        return errorText.length === 0
    }

    function submit() {
        _touched = true
        if (_validate())
            close(field.text)
    }

    Component.onCompleted: {
        field.text = value
        offersReset = ListRules.offersReset(field.text, resetValue === undefined ? null : resetValue)
        field.forceActiveFocus()
    }

    Column {
        width: parent ? parent.width : 280
        spacing: 4
        CommonTextField {
            id: field
            objectName: "inputField"
            width: parent.width
            labelText: dialog.labelText
            placeholderText: dialog.hintText
            maximumLength: dialog.maxLength > 0 ? dialog.maxLength : 32767
            inputMethodHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoAutoUppercase
            rightPadding: suffix.visible ? suffix.width + 24 : leftPadding
            labelBackground: Theme.surfaceContainerHigh
            onTextEdited: {
                dialog._touched = true
                if (dialog.autovalidateMode === "onUserInteraction")
                    dialog._validate()
            }
            onActiveFocusChanged: if (!activeFocus && dialog._touched && dialog.autovalidateMode === "onUnfocus") dialog._validate()
            onAccepted: dialog.submit()
            Text {
                id: suffix
                visible: dialog.suffixText.length > 0
                anchors.right: parent.right
                anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                // Level with the text, below the room the field keeps for its floating label.
                anchors.verticalCenterOffset: field.topInset / 2
                text: dialog.suffixText
                font: Theme.bodyLarge
                color: Theme.onSurfaceVariant
            }
        }
        Text {
            objectName: "errorText"
            visible: text.length > 0
            width: parent.width
            leftPadding: 16
            text: dialog.errorText
            font: Theme.bodySmall
            color: Theme.error
            wrapMode: Text.Wrap
        }
        Text {
            visible: dialog.maxLength > 0
            width: parent.width
            horizontalAlignment: Text.AlignRight
            text: field.length + "/" + dialog.maxLength
            font: Theme.bodySmall
            color: Theme.onSurfaceVariant
        }
    }

    actions: [
        CommonTextButton {
            objectName: dialog.offersReset ? "resetButton" : "cancelButton"
            text: dialog.offersReset ? L10n.tr.text("reset") : L10n.tr.text("cancel")
            onClicked: dialog.offersReset ? dialog.close(dialog.resetValue) : dialog.close(null)
        },
        CommonTextButton {
            objectName: "submitButton"
            text: L10n.tr.text("submit")
            onClicked: dialog.submit()
        }
    ]
}
