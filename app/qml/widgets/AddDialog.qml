import QtQuick
import Quenzit

// One value field, or a key field above it, with Confirm alone (tap outside or back leaves it).
// Each field runs its own validator first; without its message, an empty text is refused with
// emptyTip of the fixed word Key or Value. Enter submits from the value field only. Returns the
// value text, or { key, value } with a key field, exactly as typed.
CommonDialog {
    id: dialog

    // { label, value, validator } each; keyField may be null.
    property var keyField: null
    property var valueField: ({ label: "", value: "" })

    readonly property bool hasKey: keyField !== null && keyField !== undefined
    property string keyError: ""
    property string valueError: ""

    function _check(spec, text, word) {
        const callerError = spec && typeof spec.validator === "function" ? spec.validator(text) : null
        switch (ListRules.addFieldCheck(text, !!callerError)) {
        case "callerError": return String(callerError)
        case "empty": return L10n.tr.format("emptyTip", L10n.tr.text(word))
        default: return ""
        }
    }

    function _validate() {
        keyError = hasKey ? _check(keyField, keyInput.text, "key") : ""
        valueError = _check(valueField, valueInput.text, "value")
        return keyError.length === 0 && valueError.length === 0
    }

    function submit() {
        if (!_validate())
            return
        close(hasKey ? { key: keyInput.text, value: valueInput.text } : valueInput.text)
    }

    Component.onCompleted: {
        if (hasKey)
            keyInput.text = keyField.value || ""
        valueInput.text = valueField.value || ""
        ;(hasKey ? keyInput : valueInput).forceActiveFocus()
    }

    Column {
        width: parent ? parent.width : 280
        spacing: 16
        Column {
            visible: dialog.hasKey
            width: parent.width
            spacing: 4
            CommonTextField {
                id: keyInput
                objectName: "keyField"
                width: parent.width
                labelText: dialog.hasKey ? dialog.keyField.label : ""
                labelBackground: Theme.surfaceContainerHigh
                onTextEdited: dialog.keyError = dialog._check(dialog.keyField, text, "key")
                // Enter in the key field does not submit.
                onAccepted: valueInput.forceActiveFocus()
            }
            Text {
                objectName: "keyError"
                visible: text.length > 0
                leftPadding: 16
                width: parent.width
                text: dialog.keyError
                font: Theme.bodySmall
                color: Theme.error
                wrapMode: Text.Wrap
            }
        }
        Column {
            width: parent.width
            spacing: 4
            CommonTextField {
                id: valueInput
                objectName: "valueField"
                width: parent.width
                labelText: dialog.valueField.label || ""
                labelBackground: Theme.surfaceContainerHigh
                onTextEdited: dialog.valueError = dialog._check(dialog.valueField, text, "value")
                onAccepted: dialog.submit()
            }
            Text {
                objectName: "valueError"
                visible: text.length > 0
                leftPadding: 16
                width: parent.width
                text: dialog.valueError
                font: Theme.bodySmall
                color: Theme.error
                wrapMode: Text.Wrap
            }
        }
    }

    actions: [
        CommonTextButton {
            objectName: "confirmButton"
            text: L10n.tr.text("confirm")
            onClicked: dialog.submit()
        }
    ]
}
