import QtQuick
import QtTest
import Quenzit
import "../press.js" as Press

TestCase {
    id: testCase
    name: "HotKeys"
    width: 800
    height: 800
    visible: true
    when: windowShown

    Component { id: hostComponent; DialogHost { anchors.fill: parent; z: 10 } }
    Component { id: viewComponent; HotKeyView { anchors.fill: parent } }

    // The close shortcut of the window, which must stay quiet while recording.
    property int closeShortcuts: 0
    Shortcut { sequence: "Ctrl+W"; context: Qt.ApplicationShortcut; onActivated: testCase.closeShortcuts++ }

    readonly property int keyK: 0x7000E
    readonly property int keyW: 0x7001A
    readonly property int keyCtrl: 0x700E0
    readonly property int keyShift: 0x700E1

    property var host: null
    property QtObject stored: null

    function init() {
        SettingsFixture.reset()
        closeShortcuts = 0
        host = createTemporaryObject(hostComponent, testCase)
        stored = SettingsFixture.registry.bind("hotKeyActionsProvider")
    }

    function makeView() {
        const view = createTemporaryObject(viewComponent, testCase, { registry: SettingsFixture.registry, host: host })
        waitForRendering(view)
        return view
    }

    function row(view, action) {
        const found = findChild(view, "action_" + action)
        verify(found, action)
        return found
    }

    function openRecorder(view, action) {
        row(view, action).tap(null)
        tryVerify(() => host.topDialog !== null && host.topDialog.objectName === "hotKeyRecorder")
        const recorder = host.topDialog
        tryVerify(() => findChild(recorder, "keyCatcher").activeFocus)
        return recorder
    }

    // Holds the modifiers in order, presses the key, then lets everything go.
    function press(modifierKeys, key) {
        let held = Qt.NoModifier
        const flags = { [Qt.Key_Control]: Qt.ControlModifier, [Qt.Key_Alt]: Qt.AltModifier,
                        [Qt.Key_Shift]: Qt.ShiftModifier, [Qt.Key_Meta]: Qt.MetaModifier }
        for (const m of modifierKeys) {
            held |= flags[m] || 0
            keyPress(m, held)
        }
        keyPress(key, held)
        keyRelease(key, held)
        for (const m of modifierKeys.slice().reverse()) {
            keyRelease(m, held)
            held &= ~(flags[m] || 0)
        }
    }

    function confirm(recorder) {
        Press.press(testCase, () => findChild(recorder, "confirmButton"))
        tryVerify(() => host.topDialog === null || host.topDialog !== recorder)
    }

    function storedAre(list) {
        tryVerify(() => JSON.stringify(SettingsFixture.hotKeys()) === JSON.stringify(list),
                  5000, JSON.stringify(SettingsFixture.hotKeys()))
    }

    function messageShown(text) {
        tryVerify(() => host.topDialog !== null && host.topDialog.message !== undefined)
        compare(host.topDialog.message, text)
        compare(host.topDialog.title, "tip")
        host.dismissTop()
        tryVerify(() => host.topDialog === null)
    }

    function test_rows_read_no_hotkey_and_follow_the_stored_list() {
        const view = makeView()
        compare(view.title, "Hotkey Management")
        const titles = ["Start/Stop", "Show/Hide", "Switch mode", "System proxy", "TUN"]
        const actions = ["start", "view", "mode", "proxy", "tun"]
        for (let i = 0; i < actions.length; ++i) {
            compare(row(view, actions[i]).title, titles[i])
            compare(row(view, actions[i]).subtitle, "No HotKey")
        }
        stored.write([{ action: "mode", key: keyK, modifiers: ["control", "alt"] }])
        tryCompare(row(view, "mode"), "subtitle", "ALT+CTRL+K")
    }

    function test_recording_shows_the_combination_and_confirm_stores_it() {
        const view = makeView()
        const recorder = openRecorder(view, "start")
        compare(recorder.title, "Start/Stop")
        verify(findChild(recorder, "pressKeyboard").visible)

        press([Qt.Key_Control, Qt.Key_Alt], Qt.Key_K)
        compare(recorder.edited.key, keyK)
        compare(recorder.edited.modifiers, ["alt", "control"])
        verify(!findChild(recorder, "pressKeyboard").visible)
        compare(findChild(recorder, "keyBox").label, "K")

        confirm(recorder)
        storedAre(["start:" + keyK + ":alt+control"])
        tryCompare(row(view, "start"), "subtitle", "ALT+CTRL+K")
    }

    function test_shortcuts_stay_quiet_while_recording() {
        press([Qt.Key_Control], Qt.Key_W)
        compare(closeShortcuts, 1, "the shortcut fires without the recorder")

        const view = makeView()
        const recorder = openRecorder(view, "view")
        press([Qt.Key_Control], Qt.Key_W)
        compare(closeShortcuts, 1)
        compare(recorder.edited.key, keyW)
        compare(recorder.edited.modifiers, ["control"])
    }

    function test_incomplete_combinations_store_nothing() {
        const view = makeView()
        const cases = [
            { tag: "no key", modifiers: [], key: null },
            { tag: "a modifier key alone", modifiers: [], key: Qt.Key_Control },
            { tag: "a key alone", modifiers: [], key: Qt.Key_K },
        ]
        for (const c of cases) {
            const recorder = openRecorder(view, "mode")
            if (c.key !== null)
                press(c.modifiers, c.key)
            confirm(recorder)
            messageShown("Please enter the correct hotkey")
            compare(SettingsFixture.hotKeys(), [], c.tag)
        }
        // Ctrl held, then Shift: the key Shift with control, accepted.
        const recorder = openRecorder(view, "mode")
        press([Qt.Key_Control], Qt.Key_Shift)
        compare(recorder.edited.key, keyShift)
        compare(recorder.edited.modifiers, ["control"])
        confirm(recorder)
        storedAre(["mode:" + keyShift + ":control"])
    }

    function test_conflicts_keep_both_bindings() {
        stored.write([{ action: "start", key: keyK, modifiers: ["alt", "control"] },
                      { action: "view", key: keyW, modifiers: ["control"] }])
        const before = SettingsFixture.hotKeys()
        const view = makeView()

        // Another action's combination.
        let recorder = openRecorder(view, "view")
        press([Qt.Key_Control, Qt.Key_Alt], Qt.Key_K)
        confirm(recorder)
        messageShown("Hotkey conflict")
        compare(SettingsFixture.hotKeys(), before)

        // A bound action confirmed unchanged.
        recorder = openRecorder(view, "start")
        compare(recorder.edited.key, keyK)
        confirm(recorder)
        messageShown("Hotkey conflict")
        compare(SettingsFixture.hotKeys(), before)
    }

    function test_remove_stores_an_empty_entry() {
        const view = makeView()
        const recorder = openRecorder(view, "tun")
        Press.press(testCase, () => findChild(recorder, "removeButton"))
        tryVerify(() => host.topDialog === null)
        storedAre(["tun:null:"])
        compare(row(view, "tun").subtitle, "No HotKey")
    }
}
