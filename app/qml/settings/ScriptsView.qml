import QtQuick
import Quenzit

// The override scripts: listed by label, one selected at a time, created from a template, edited
// in the code editor (JavaScript, name editable, import offered) and deleted with their body
// files after confirmation. A save writes the body first, then settles the name (asked for when
// empty, refused when another script has it) and stores the script. The editor opens on this
// screen's own navigator; back closes the editor first, then empties the selection, then the
// screen.
CommonPopScope {
    id: root
    objectName: "scriptsView"

    property var host: null
    property QtObject containerHandle: null
    property string homeDir
    readonly property QtObject controller: containerHandle ? containerHandle.scripts() : ownController
    readonly property alias navigator: navigator
    readonly property Item editor: navigator.depth > 1 ? navigator.currentItem : null
    property bool _shown: true
    // What the open editor started from: { script, label, body }.
    property var _opened: null

    Component.onDestruction: _shown = false

    confirmPop: () => {
        if (navigator.depth > 1) {
            navigator.maybePop()
            return false
        }
        if (root.controller.selected.length > 0) {
            root.controller.clearSelection()
            return false
        }
        return true
    }

    ScriptsController { id: ownController }
    Binding { target: root.controller; property: "homeDir"; value: root.homeDir }

    function handleToEditor(id) {
        const input = root.controller.editorInput(id === undefined || id === null ? "" : id)
        if (!root._shown)
            return null
        root._opened = input
        return navigator.pushPage(editorPage, {
            title: input.label, content: input.body, languages: ["javascript"], titleEditable: true,
            supportRemoteDownload: true,
            saveCallback: (page, title, text) => root.handleEditorSave(title, text),
            popCallback: (page, title, text) => root.handleEditorPop(title, text),
        })
    }

    // Answers whether the editor may close.
    function handleEditorPop(title, body) {
        const opened = root._opened
        if (!opened || body === opened.body)
            return true
        const host = ContextShortcuts.dialogHost(root, root.host)
        if (!host)
            return true
        return Promise.resolve(host.showMessage(L10n.tr.text("saveChanges"), L10n.tr.text("tip"), true)).then(answer => {
            if (answer !== true || !root._shown)
                return true
            root.handleEditorSave(title, body)
            return false
        })
    }

    function _closeEditor() {
        if (root._shown && navigator.depth > 1)
            navigator.popPage()
    }

    // The steps in order; answers a promise of whether the script was stored.
    function handleEditorSave(title, body) {
        const opened = root._opened
        const openedLabel = opened && opened.script ? opened.script.label : ""
        const host = ContextShortcuts.dialogHost(root, root.host)
        let record = root.controller.saveRecord(opened ? opened.script : null, title)
        record = root.controller.writeBody(record, body)
        if (record.error !== undefined) {
            if (host)
                host.showMessage(record.error, null, false)
            return Promise.resolve(false)
        }
        const named = record.label.length > 0 ? Promise.resolve(record.label) : Promise.resolve(host
            ? host.showCommonDialog(nameDialog, {
                title: L10n.tr.text("save"), value: "", hintText: L10n.tr.text("pleaseEnterScriptName"),
                validator: text => {
                    const key = root.controller.nameError(text, openedLabel)
                    return key.length > 0 ? L10n.tr.format(key, L10n.tr.text("name")) : null
                } }) : null)
        return named.then(label => {
            if (label === null || label === undefined || label.length === 0)
                return false
            record.label = label
            if (label !== openedLabel && root.controller.isTaken(label)) {
                if (host)
                    host.showMessage(L10n.tr.format("existsTip", L10n.tr.text("name")), null, false)
                return false
            }
            root.controller.put(record)
            root._closeEditor()
            return true
        })
    }

    function handleDelScript(id) {
        const host = ContextShortcuts.dialogHost(root, root.host)
        if (!host)
            return Promise.resolve(false)
        return Promise.resolve(host.showMessage(L10n.tr.format("deleteTip", L10n.tr.text("script")),
                                                L10n.tr.text("tip"), true)).then(answer => {
            if (answer === true)
                root.controller.deleteScript(id)
            return answer === true
        })
    }

    Component { id: nameDialog; InputDialog {} }
    Component { id: editorPage; EditorPage {} }

    BaseNavigator {
        id: navigator
        anchors.fill: parent
        viewWidth: width
        initialItem: BaseScaffold {
            id: listPage
            title: L10n.tr.text("script")
            actions: [
                CommonIconButton {
                    objectName: "deleteButton"
                    visible: root.controller.selected.length > 0
                    iconName: "delete"
                    onClicked: root.handleDelScript(root.controller.selected)
                },
                CommonMinFilledButtonTheme {
                    visible: root.controller.selected.length > 0
                    CommonFilledButton {
                        objectName: "editButton"
                        text: L10n.tr.text("edit")
                        onClicked: root.handleToEditor(root.controller.selected)
                    }
                },
                CommonMinFilledButtonTheme {
                    visible: root.controller.selected.length === 0
                    CommonFilledButton {
                        objectName: "addButton"
                        text: L10n.tr.text("add")
                        onClicked: root.handleToEditor(null)
                    }
                }
            ]

            NullStatus {
                objectName: "emptyScripts"
                anchors.fill: parent
                visible: root.controller.scripts.length === 0
                label: L10n.tr.format("nullTip", L10n.tr.text("script"))
                illustration: Component { ScriptEmptyIllustration {} }
            }
            CommonFlickable {
                anchors.fill: parent
                contentWidth: width
                visible: root.controller.scripts.length > 0
                contentHeight: rows.implicitHeight + 32
                Column {
                    id: rows
                    y: 16
                    width: parent.width
                    Repeater {
                        model: root.controller.scripts
                        CommonSelectedListItem {
                            required property var modelData
                            required property int index
                            objectName: "scriptRow" + index
                            width: rows.width
                            title: modelData.label
                            isSelected: root.controller.selected === modelData.id
                            onSelected: () => root.controller.toggleSelected(modelData.id)
                            onPressed: () => root.controller.toggleSelected(modelData.id)
                        }
                    }
                }
            }
        }
    }
}
