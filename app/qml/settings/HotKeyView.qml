import QtQuick
import Quenzit

// The hotkey screen: a row per action in order, each showing its binding; a tap opens the
// recorder for it. `registry` stands in for Holders; dialogs open on `host`.
BaseScaffold {
    id: root
    objectName: "hotKeyView"

    title: L10n.tr.text("hotkeyManagement")

    property QtObject registry: null
    property var host: null
    readonly property alias list: list
    readonly property QtObject _holders: registry ? registry : Holders

    readonly property url recorder: Qt.resolvedUrl("HotKeyRecorder.qml")

    readonly property QtObject _stored: _holders.bind("hotKeyActionsProvider")

    function showRecorder(binding) {
        const target = ContextShortcuts.dialogHost(root, root.host)
        if (!target || typeof target.showCommonDialog !== "function")
            return Promise.resolve(null)
        return target.showCommonDialog(recorder, { hotKeyAction: binding })
            .then(result => root.handleRecorderResult(result))
    }

    // Runs after the recorder has closed: Confirm stores a complete, free combination and reports
    // anything else; Remove stores the empty binding.
    function handleRecorderResult(result) {
        if (!result || !_stored)
            return
        const stored = _stored.value || []
        if (result.kind === "remove") {
            _stored.write(HotKeyRules.updateOrAdd(stored, result.binding))
            return
        }
        const decision = HotKeyRules.confirm(result.binding, stored)
        if (decision === "store") {
            _stored.write(HotKeyRules.updateOrAdd(stored, result.binding))
            return
        }
        const target = ContextShortcuts.dialogHost(root, root.host)
        if (target && typeof target.showMessage === "function")
            target.showMessage(L10n.tr.text(decision === "conflict" ? "hotkeyConflict" : "inputCorrectHotkey"),
                               L10n.tr.text("tip"), false)
    }

    CommonListView {
        id: list
        anchors.fill: parent
        bottomMargin: 16
        model: HotKeyRules.actions()
        delegate: ListItem {
            id: row
            required property string modelData
            readonly property QtObject binding: root._holders.bindMember("getHotKeyActionProvider", modelData)
            readonly property var hotKeyAction: binding && binding.value ? binding.value
                                                                          : ({ action: modelData, key: null, modifiers: [] })
            objectName: "action_" + modelData
            width: ListView.view.width
            host: root.host
            title: L10n.tr.byName("action_" + modelData)
            subtitle: HotKeyRules.subtitle(hotKeyAction, L10n.tr.text("noHotKey"))
            onTap: () => root.showRecorder(row.hotKeyAction)
        }
    }
}
