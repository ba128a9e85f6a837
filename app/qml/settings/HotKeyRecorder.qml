import QtQuick
import Quenzit

// Records a key combination for one action. Every key event of the keyboard while the dialog is
// open makes the edited binding (key-ups excepted); its focus item takes every key, so no
// shortcut of the window fires meanwhile. Confirm and Remove close the dialog with
// { kind: "confirm" or "remove", binding }; any other way of closing gives null.
CommonDialog {
    id: dialog
    objectName: "hotKeyRecorder"

    property var hotKeyAction: ({ action: "start", key: null, modifiers: [] })

    // The binding being edited, a copy of the one given.
    property var edited: JSON.parse(JSON.stringify(hotKeyAction))
    readonly property bool hasKey: edited.key !== null && edited.key !== undefined

    title: L10n.tr.byName("action_" + hotKeyAction.action)

    function handleKeyEvent(key, kind, held) {
        edited = HotKeyRules.record(edited, key, kind, held)
    }

    // The dialog closes with what to do; whoever opened it stores or reports once it is gone.
    function handleConfirm() {
        dialog.close({ kind: "confirm", binding: edited })
    }
    function handleRemove() {
        dialog.close({ kind: "remove", binding: { action: hotKeyAction.action, key: null, modifiers: [] } })
    }

    KeyboardListener {
        onKeyEvent: (key, kind, held) => dialog.handleKeyEvent(key, kind, held)
    }

    // Takes the keyboard when the dialog opens and keeps every key and shortcut to itself.
    Item {
        id: keyCatcher
        objectName: "keyCatcher"
        width: parent ? parent.width : 0
        height: content.height
        focus: true
        // After the dialog host has given the dialog the focus.
        Component.onCompleted: Qt.callLater(() => keyCatcher.forceActiveFocus())
        Keys.onShortcutOverride: event => event.accepted = true
        Keys.onPressed: event => event.accepted = true
        Keys.onReleased: event => event.accepted = true

        Item {
            id: content
            width: parent.width
            height: dialog.hasKey ? keys.implicitHeight : prompt.implicitHeight
            Text {
                id: prompt
                objectName: "pressKeyboard"
                visible: !dialog.hasKey
                width: parent.width
                text: L10n.tr.text("pressKeyboard")
                wrapMode: Text.Wrap
                font: Theme.bodyLarge
                color: Theme.onSurfaceVariant
            }
            Flow {
                id: keys
                objectName: "keyBoxes"
                visible: dialog.hasKey
                width: parent.width
                spacing: 8
                Repeater {
                    model: dialog.hasKey ? dialog.edited.modifiers : []
                    KeyboardKeyBox {
                        required property var modelData
                        label: HotKeyRules.modifierLabel(modelData)
                    }
                }
                Text {
                    visible: dialog.hasKey && dialog.edited.modifiers.length > 0
                    height: 40
                    verticalAlignment: Text.AlignVCenter
                    text: "+"
                    font: Theme.titleMedium
                    color: Theme.onSurface
                }
                KeyboardKeyBox {
                    objectName: "keyBox"
                    visible: dialog.hasKey
                    label: dialog.hasKey ? HotKeyRules.keyLabel(dialog.edited.key) : ""
                }
            }
        }
    }

    actions: [
        CommonTextButton {
            objectName: "removeButton"
            text: L10n.tr.text("remove")
            focusPolicy: Qt.NoFocus
            onClicked: dialog.handleRemove()
        },
        CommonTextButton {
            objectName: "confirmButton"
            text: L10n.tr.text("confirm")
            focusPolicy: Qt.NoFocus
            onClicked: dialog.handleConfirm()
        }
    ]
}
