import QtQuick
import QtTest
import Quenzit
import "../press.js" as Press

TestCase {
    id: testCase
    name: "DeveloperView"
    width: 800
    height: 800
    visible: true
    when: windowShown

    Component { id: sandboxComponent; SettingsSandbox {} }
    Component { id: hostComponent; DialogHost { anchors.fill: parent; z: 10 } }
    // The status-message manager the screen's message test reaches.
    Component {
        id: managerComponent
        Item {
            anchors.fill: parent
            readonly property bool statusMessageManager: true
            property var shown: []
            function message(text, actionState) { shown = shown.concat([text]) }
        }
    }
    Component { id: viewComponent; DeveloperView { anchors.fill: parent } }
    Component {
        id: actionsComponent
        QtObject {
            property var calls: []
            function clearData() { calls = calls.concat(["clearData"]) }
            function pruneCache() { calls = calls.concat(["pruneCache"]) }
            function crash() { calls = calls.concat(["crash"]) }
            function logsTest() { calls = calls.concat(["logsTest"]) }
        }
    }

    property var sandbox: null
    property var host: null
    property var manager: null

    function init() {
        sandbox = createTemporaryObject(sandboxComponent, testCase)
        manager = createTemporaryObject(managerComponent, testCase)
        host = createTemporaryObject(hostComponent, testCase)
    }

    function open(props) {
        const view = createTemporaryObject(viewComponent, manager,
            Object.assign({ registry: sandbox.registry, host: host }, props || {}))
        waitForRendering(view)
        return view
    }

    function tapRow(view, name) {
        const row = findChild(view, name)
        verify(row, name)
        row.tap(null)
    }

    function developerMode() {
        return sandbox.registry.bind("appSettingProvider.developerMode").value
    }

    function test_the_switch_shows_and_writes_developer_mode() {
        sandbox.registry.bind("appSettingProvider.developerMode").write(true)
        const view = open()
        compare(view.title, "Developer mode")
        const row = findChild(view, "developerModeItem")
        compare(row.delegate.value, true)
        tapRow(view, "developerModeItem")
        compare(developerMode(), false)
        compare(row.delegate.value, false)
        verify(view.visible, "the page stays open")
    }

    function test_clear_data_runs_only_on_confirm() {
        const actions = createTemporaryObject(actionsComponent, testCase)
        const view = open({ actions: actions })
        tapRow(view, "clearDataItem")
        tryVerify(() => host.topDialog !== null)
        verify(host.topDialog.message.indexOf("Are you sure you want to clear all data?") >= 0)
        Press.press(testCase, () => findChild(host.topDialog, "cancelButton"))
        tryVerify(() => host.topDialog === null)
        tapRow(view, "clearDataItem")
        tryVerify(() => host.topDialog !== null)
        host.dismissTop()
        tryVerify(() => host.topDialog === null)
        compare(actions.calls, [])

        tapRow(view, "clearDataItem")
        tryVerify(() => host.topDialog !== null)
        Press.press(testCase, () => findChild(host.topDialog, "confirmButton"))
        tryCompare(actions, "calls", ["clearData"])
    }

    function test_message_logs_and_prune_rows() {
        const actions = createTemporaryObject(actionsComponent, testCase)
        const view = open({ actions: actions })
        tapRow(view, "messageTestItem")
        compare(manager.shown, ["This is a message."])
        tapRow(view, "logsTestItem")
        tapRow(view, "pruneCacheItem")
        compare(actions.calls, ["logsTest", "pruneCache"])
        compare(host.topDialog, null, "prune asks nothing and shows nothing")
    }

    function test_crash_row_follows_the_start_up_flag_and_sends_crash() {
        let view = open({ crashTestOffered: false })
        verify(!findChild(view, "crashTestItem").visible, "absent after start-up")

        view = open({ crashTestOffered: true })
        verify(findChild(view, "crashTestItem").visible)
        tapRow(view, "crashTestItem")
        tryVerify(() => host.topDialog !== null)
        verify(host.topDialog.message.indexOf("force crash the core") >= 0)
        Press.press(testCase, () => findChild(host.topDialog, "confirmButton"))
        tryVerify(() => sandbox.kernelRequests().indexOf("crash") >= 0)
    }
}
