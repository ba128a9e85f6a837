import QtQuick
import QtTest
import Quenzit
import "../press.js" as Press

TestCase {
    id: testCase
    name: "Dashboard"
    width: 1000
    height: 700
    visible: true
    when: windowShown

    Component {
        id: fixtureComponent
        QtObject {
            property var storedWidgets: ["tunButton", "outboundMode", "trafficUsage"]
            property real contentWidth: 1000
            property string coreStatus: "disconnected"
            property bool hasProfiles: true
            property bool isStart: false
            property bool suspended: false
            property var runTime: null
            property bool initialised: true
            property string mode: "rule"
            property bool tunEnable: false
            property bool systemProxy: false
            property var traffic: ({ up: 0, down: 0 })
            property var detection: ({ isLoading: false, ipInfo: null })
            property var calls: []
            property var saves: []
            function _log(entry) { calls = calls.concat([entry]) }
            function changeMode(value) { _log("mode:" + value) }
            function confirmRestart(key) { _log("restart:" + key) }
            function showTip(title, message) { _log("tip:" + message) }
            function setTunEnable(value) { _log("tun:" + value) }
            function setSystemProxy(value) { _log("proxy:" + value) }
            function saveWidgets(names) { saves = saves.concat([names]); storedWidgets = names }
        }
    }
    Component {
        id: pageComponent
        DashboardPage { width: testCase.width; height: testCase.height }
    }
    Component {
        id: modalComponent
        AddDashboardWidgetModal { width: 600; height: 400 }
    }
    Component {
        id: startComponent
        StartButton {}
    }

    function makePage(props) {
        const fixture = createTemporaryObject(fixtureComponent, testCase, props || {})
        const page = createTemporaryObject(pageComponent, testCase, { dashState: fixture })
        waitForRendering(page)
        return { fixture: fixture, page: page }
    }

    function enterEdit(page) {
        page._handleUpdateIsEdit()
        tryCompare(page, "isEdit", true)
        tryVerify(() => page.editGrid !== null)
    }

    function test_deleting_every_card_keeps_the_last_one_stored() {
        const { fixture, page } = makePage()
        enterEdit(page)
        const gridState = page.editGrid.gridState
        const ids = gridState.itemIds.slice()
        compare(ids.length, 3)
        // One at a time, as a user does: each deletion but the last is stored.
        gridState.deleteCard(ids[0])
        tryVerify(() => fixture.saves.length === 1)
        gridState.deleteCard(ids[1])
        tryVerify(() => fixture.saves.length === 2)
        gridState.deleteCard(ids[2])
        tryVerify(() => gridState.itemIds.length === 0)
        page._handleUpdateIsEdit()
        tryCompare(page, "isEdit", false)
        compare(fixture.saves.length, 2)
        compare(fixture.storedWidgets, ["trafficUsage"])
        compare(page.shownWidgets, ["trafficUsage"])
        verify(page.viewGrid !== null)
    }

    function test_adding_the_last_offered_card_empties_the_sheet_and_drops_the_add_button() {
        const { fixture, page } = makePage({ storedWidgets: ["outboundModeV2", "outboundMode", "trafficUsage", "networkDetection", "tunButton"] })
        enterEdit(page)
        tryCompare(page.controller, "addable", ["systemProxyButton"])
        const modal = createTemporaryObject(modalComponent, testCase, { onAdd: name => page._add(name) })
        modal.items = Qt.binding(() => page.controller.addable)
        const button = findChild(modal, "addButton_systemProxyButton")
        verify(button !== null)
        const addButton = findChild(page, "addWidgetButton")
        verify(addButton.visible)
        Press.press(testCase, button)
        tryVerify(() => page.controller.addable.length === 0)
        compare(fixture.storedWidgets[fixture.storedWidgets.length - 1], "systemProxyButton")
        compare(findChild(modal, "addButton_systemProxyButton"), null)
        verify(!addButton.visible)
    }

    function test_back_in_edit_mode_stores_and_leaves_edit_mode_without_leaving_the_page() {
        const { fixture, page } = makePage()
        enterEdit(page)
        let scope = null
        const find = item => {
            if (item.commonPopScope === true) return item
            for (let i = 0; i < item.children.length; ++i) {
                const found = find(item.children[i])
                if (found) return found
            }
            return null
        }
        scope = find(page)
        verify(scope !== null)
        tryCompare(BackBlocks, "blocked", true)
        let answer = null
        scope.askPop().then(value => { answer = value })
        tryCompare(page, "isEdit", false)
        tryVerify(() => answer === false)
        compare(fixture.saves.length, 1)
        compare(fixture.saves[0], ["tunButton", "outboundMode", "trafficUsage"])
        tryCompare(BackBlocks, "blocked", false)
    }

    function test_status_chip_data() {
        return [
            { tag: "connecting", status: "connecting", calls: [] },
            { tag: "connected", status: "connected", calls: ["restart:forceRestartCoreTip"] },
            { tag: "disconnected", status: "disconnected", calls: ["restart:restartCoreTip"] },
        ]
    }
    function test_status_chip(data) {
        const { fixture, page } = makePage({ coreStatus: data.status })
        const chip = findChild(page, "coreStatusChip")
        verify(chip !== null)
        Press.press(testCase, chip)
        compare(fixture.calls, data.calls)
    }

    function test_start_button_appears_with_the_first_profile_in_the_real_look() {
        const fixture = createTemporaryObject(fixtureComponent, testCase, { hasProfiles: false, isStart: true })
        const button = createTemporaryObject(startComponent, testCase, { startState: fixture })
        compare(button.button, null)
        compare(button.implicitWidth, 0)
        fixture.hasProfiles = true
        verify(button.button !== null)
        verify(button.started)
        tryCompare(button, "progress", 1)
        verify(button.button.implicitWidth > 56)
    }

    function test_start_button_label_data() {
        return [
            { tag: "suspended", suspended: true, runTime: 5000, text: "Suspended...", extra: 24 },
            { tag: "100 hours", suspended: false, runTime: 100 * 3600 * 1000, text: "99:59:59", extra: 16 },
        ]
    }
    function test_start_button_label(data) {
        const fixture = createTemporaryObject(fixtureComponent, testCase, { isStart: true, suspended: data.suspended, runTime: data.runTime })
        const button = createTemporaryObject(startComponent, testCase, { startState: fixture })
        compare(button.labelText, data.text)
        tryCompare(button, "progress", 1)
        const metrics = Qt.createQmlObject('import QtQuick; import Quenzit; TextMetrics { font: Theme.titleMedium }', testCase)
        metrics.text = data.suspended ? "Suspended..." : "00:00:00"
        fuzzyCompare(button.labelRoom, metrics.advanceWidth + data.extra, 3)
        metrics.destroy()
    }

    function test_start_button_press_flips_at_once_and_sends_one_request() {
        const fixture = createTemporaryObject(fixtureComponent, testCase)
        const button = createTemporaryObject(startComponent, testCase, { startState: fixture })
        const spy = createTemporaryObject(spyComponent, testCase, { target: button, signalName: "requested" })
        Press.press(testCase, button.button)
        verify(button.started)
        button.press()
        verify(!button.started)
        spy.wait(Press.patience)
        compare(spy.count, 1)
        compare(spy.signalArguments[0][0], false)
    }
    Component { id: spyComponent; SignalSpy {} }

    function test_choosing_global_calls_change_mode_once_data() {
        return [{ tag: "bar", widgets: ["outboundModeV2"] }, { tag: "radio rows", widgets: ["outboundMode"] }]
    }
    function test_choosing_global_calls_change_mode_once(data) {
        const { fixture, page } = makePage({ storedWidgets: data.widgets })
        if (data.tag === "bar") {
            const bar = findChild(page, "modeBar")
            Press.press(testCase, bar)
        } else {
            Press.press(testCase, () => findChild(page, "modeRow_global"))
        }
        compare(fixture.calls, ["mode:global"])
    }

    // The segments, and the thumb behind the chosen one, fill the bar down to the strip under it,
    // so the strip reads as the thumb's own colour and not as a bar of its own.
    function test_the_mode_bar_segments_reach_down_to_the_strip() {
        const { page } = makePage({ storedWidgets: ["outboundModeV2"] })
        const bar = findChild(page, "modeBar")
        tryVerify(() => bar.height > 28, Press.patience, "the bar is taller than a label: " + bar.height)
        compare(bar.control.height, bar.height)
        compare(bar.control.y, 0)
    }

    function test_tun_switch_writes_only_the_tun_flag() {
        const { fixture, page } = makePage({ storedWidgets: ["tunButton"] })
        const toggle = findChild(page, "cardSwitch")
        Press.press(testCase, toggle)
        compare(fixture.calls, ["tun:true"])
    }

    function test_zero_totals_split_evenly_and_a_narrow_card_drops_the_legend() {
        const fixture = createTemporaryObject(fixtureComponent, testCase)
        const card = createTemporaryObject(trafficComponent, testCase, { dashState: fixture, width: 400 })
        compare(card.chartData[0].value, card.chartData[1].value)
        verify(card.legendShown)
        card.width = 150
        verify(!card.legendShown)
        fixture.traffic = { up: 2048, down: 0 }
        verify(card.chartData[0].value > card.chartData[1].value)
    }
    Component { id: trafficComponent; TrafficUsage {} }
}
