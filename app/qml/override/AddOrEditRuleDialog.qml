import QtQuick
import QtQuick.Controls
import Quenzit

// Adds a rule (no `rule`) or edits one, global or added to a profile. The kind is picked from the
// added-rule kinds by their kernel texts; the target is typed or picked from DIRECT, REJECT and
// MATCH; "src" and "no-resolve" show for the kinds that take them. Confirm (or Enter in the
// content) closes with the built rule while neither content nor target is empty; an edited rule
// keeps its id and its place. A new `rule` resets every field.
CommonDialog {
    id: dialog
    objectName: "addOrEditRuleDialog"

    property var rule: null
    // Where the kind picker opens; by default the window the dialog is in.
    property var host: null

    property string ruleAction
    property string content
    property string target
    property bool noResolve: false
    property bool src: false
    property bool _submitted: false
    readonly property var draft: ({ ruleAction: ruleAction, content: content, target: target,
                                     noResolve: noResolve, src: src })
    readonly property var emptyFields: OverrideRules.emptyFields(draft)
    readonly property bool hasParams: OverrideRules.hasParams(ruleAction)
    readonly property alias contentField: contentField
    readonly property alias targetField: targetField
    readonly property alias kindButton: kindButton

    title: rule ? L10n.tr.text("editRule") : L10n.tr.text("addRule")

    function _initState() {
        const start = OverrideRules.draftFor(rule)
        ruleAction = start.ruleAction
        content = start.content
        target = start.target
        noResolve = start.noResolve
        src = start.src
        contentField.text = content
        targetField.text = target
        _submitted = false
    }
    property var _shownRule: undefined
    onRuleChanged: if (JSON.stringify(rule) !== JSON.stringify(_shownRule)) { _shownRule = rule; _initState() }
    Component.onCompleted: { _shownRule = rule; _initState() }

    function _errorOf(field) {
        return _submitted && emptyFields.indexOf(field) >= 0
            ? L10n.tr.format("emptyTip", L10n.tr.text(field)) : ""
    }

    function handleSubmit() {
        _submitted = true
        const built = OverrideRules.submit(draft, rule)
        if (built)
            close(built)
    }

    function _pickKind() {
        const target = dialog.host ? dialog.host : dialog.Window.window
        if (!target || typeof target.showCommonDialog !== "function")
            return
        const kinds = OverrideRules.addedRuleActions()
        const current = kinds.find(kind => kind.name === dialog.ruleAction) || null
        Promise.resolve(target.showCommonDialog(kindOptions, {
            title: L10n.tr.text("ruleName"), options: kinds, value: current,
            textBuilder: kind => kind.text }, false)).then(chosen => {
            if (chosen)
                dialog.ruleAction = chosen.name
        })
    }

    Component { id: kindOptions; OptionsDialog {} }

    Column {
        width: parent ? parent.width : 280
        spacing: 0

        CommonFilledButton {
            id: kindButton
            objectName: "ruleKindButton"
            tonal: true
            text: OverrideRules.kindText(dialog.ruleAction)
            onClicked: dialog._pickKind()
        }
        Item { width: 1; height: 24 }
        CommonTextField {
            id: contentField
            objectName: "ruleContentField"
            width: parent.width
            labelText: L10n.tr.text("content")
            labelBackground: Theme.surfaceContainerHigh
            onTextEdited: dialog.content = text
            onAccepted: dialog.handleSubmit()
        }
        Text {
            objectName: "contentError"
            visible: text.length > 0
            width: parent.width
            leftPadding: 16
            text: dialog._errorOf("content")
            font: Theme.bodySmall
            color: Theme.error
            wrapMode: Text.Wrap
        }
        Item { width: 1; height: 24 }
        Item {
            width: Math.min(200, parent.width)
            height: targetField.height
            CommonTextField {
                id: targetField
                objectName: "ruleTargetField"
                width: parent.width
                labelText: L10n.tr.text("ruleTarget")
                labelBackground: Theme.surfaceContainerHigh
                rightPadding: 40
                onTextEdited: dialog.target = text
            }
            CommonIconButton {
                objectName: "targetMenuButton"
                anchors.right: parent.right
                anchors.verticalCenter: targetField.verticalCenter
                // Level with the text, below the room the field keeps for its floating label.
                anchors.verticalCenterOffset: targetField.topInset / 2
                iconName: "arrow_drop_down"
                onClicked: targetMenu.opened ? targetMenu.close() : targetMenu.open()
            }
            Popup {
                id: targetMenu
                objectName: "targetMenu"
                y: targetField.height + 4
                width: targetField.width
                height: Math.min(250, entries.implicitHeight + 16)
                padding: 8
                // Escape is the drop-down's while it is open: the dialog host's window-wide
                // Escape would otherwise take the key (or, both claiming it, neither acts). The
                // drop-down takes the focus and keeps the key from becoming a shortcut.
                focus: true
                closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnPressOutsideParent
                onClosed: targetField.forceActiveFocus()
                background: Rectangle { radius: 4; color: Theme.surfaceContainer }
                contentItem: Flickable {
                    contentHeight: entries.implicitHeight
                    clip: true
                    focus: true
                    Keys.onShortcutOverride: event => event.accepted = event.key === Qt.Key_Escape
                    Keys.onEscapePressed: targetMenu.close()
                    Column {
                        id: entries
                        width: parent.width
                        Repeater {
                            model: OverrideRules.targetEntries()
                            Rectangle {
                                required property string modelData
                                objectName: "targetEntry_" + modelData
                                width: entries.width
                                height: 40
                                color: entryArea.containsMouse ? Theme.opacity10(Theme.onSurface) : "transparent"
                                Text {
                                    x: 12
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: parent.modelData
                                    font: Theme.bodyLarge
                                    color: Theme.onSurface
                                    textFormat: Text.PlainText
                                }
                                MouseArea {
                                    id: entryArea
                                    anchors.fill: parent
                                    hoverEnabled: true
                                    onClicked: {
                                        targetField.text = parent.modelData
                                        dialog.target = parent.modelData
                                        targetMenu.close()
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
        Text {
            objectName: "targetError"
            visible: text.length > 0
            width: parent.width
            leftPadding: 16
            text: dialog._errorOf("ruleTarget")
            font: Theme.bodySmall
            color: Theme.error
            wrapMode: Text.Wrap
        }
        Item { width: 1; height: 20; visible: dialog.hasParams }
        Row {
            visible: dialog.hasParams
            width: parent.width
            spacing: 8
            SettingTextCard {
                objectName: "srcCard"
                width: (parent.width - 8) / 2
                label: L10n.tr.text("sourceIp")
                isSelected: dialog.src
                tapAction: () => dialog.src = !dialog.src
            }
            SettingTextCard {
                objectName: "noResolveCard"
                width: (parent.width - 8) / 2
                label: L10n.tr.text("noResolve")
                isSelected: dialog.noResolve
                tapAction: () => dialog.noResolve = !dialog.noResolve
            }
        }
        Item { width: 1; height: 20; visible: dialog.hasParams }
    }

    actions: [
        CommonTextButton {
            objectName: "confirmButton"
            text: L10n.tr.text("confirm")
            onClicked: dialog.handleSubmit()
        }
    ]
}
