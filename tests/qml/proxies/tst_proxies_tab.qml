import QtQuick
import QtTest
import Quenzit
import "../../fixtures/proxies_fixture.js" as Fixture
import "../press.js" as Press

// The proxy card's delay box, the tab view's more button, group picker and locate action, and
// the floating delay-test button, over previews of the fixture profile.
TestCase {
    id: testCase
    name: "ProxiesTab"
    width: 1000
    height: 700
    visible: true
    when: windowShown

    Component { id: scopeComponent; ProxiesScope {} }
    Component { id: tabViewComponent; ProxiesTabView {} }
    Component { id: cardComponent; ProxyCard { width: 200; height: 104 } }
    Component { id: groupViewComponent; ProxyGroupView {} }
    Component { id: metricsComponent; ProxyCardMetrics {} }
    Component { id: fabComponent; DelayTestButton {} }

    function makeScope(extra) {
        return createTemporaryObject(scopeComponent, testCase, { preview: Fixture.preview(extra) })
    }
    function groupNamed(name) {
        return Fixture.groups.filter(group => group.name === name)[0]
    }

    function test_delay_box_per_value_data() {
        return [
            { tag: "none", delay: null, shown: "delayBolt" },
            { tag: "running", delay: 0, shown: "delaySpinner" },
            { tag: "failed", delay: -1, shown: "delayText", text: "Timeout", color: "#f44336" },
            { tag: "599", delay: 599, shown: "delayText", text: "599 ms", color: "#4caf50" },
            { tag: "600", delay: 600, shown: "delayText", text: "600 ms", color: "#c57f0a" }
        ]
    }
    function test_delay_box_per_value(data) {
        for (const size of ["expand", "min"]) {
            const card = createTemporaryObject(cardComponent, testCase, { cardType: size, delay: data.delay, name: "n" })
            let shown = null
            tryVerify(() => (shown = findChild(card, data.shown)) !== null, Press.patience, size)
            for (const other of ["delayBolt", "delaySpinner", "delayText"]) {
                if (other !== data.shown)
                    compare(findChild(card, other), null, size + " " + other)
            }
            if (data.text !== undefined) {
                compare(shown.text, data.text)
                verify(Qt.colorEqual(shown.color, data.color), shown.color + " " + data.color)
            }
        }
    }

    // A press on the delay figure tests this proxy; the result replaces the spinner.
    function test_pressing_the_bolt_tests_the_proxy() {
        const scope = makeScope({ latency: 50 })
        const card = createTemporaryObject(cardComponent, testCase, {
            scope: scope, groupName: "Fallback", groupType: "fallback", name: "Solo", type: "Trojan", delay: null })
        const bolt = findChild(card, "delayBolt")
        verify(bolt)
        Press.press(testCase, bolt)
        compare(scope.delayRequests, 1)
    }

    function test_more_button_and_margin_follow_the_overflow_data() {
        return [
            { tag: "too many groups", groups: Fixture.groups, width: 500, overflow: true },
            { tag: "two groups", groups: Fixture.groups.slice(0, 2), width: 1000, overflow: false }
        ]
    }
    function test_more_button_and_margin_follow_the_overflow(data) {
        const scope = makeScope({ groups: data.groups })
        const view = createTemporaryObject(tabViewComponent, testCase, { scope: scope, width: data.width, height: 600 })
        tryVerify(() => view.showsTabs)
        tryCompare(view, "overflow", data.overflow)
        compare(view.moreButton.visible, data.overflow)
        compare(view.tabFlick.anchors.rightMargin, data.overflow ? 32 : 16)
    }

    function test_the_more_icon_follows_the_view_data() {
        return [
            { tag: "desktop", mobile: false, icon: "chevron_right" },
            { tag: "mobile", mobile: true, icon: "expand_more" }
        ]
    }
    function test_the_more_icon_follows_the_view(data) {
        const scope = makeScope({ mobile: data.mobile })
        const view = createTemporaryObject(tabViewComponent, testCase, { scope: scope, width: 500, height: 600 })
        tryVerify(() => view.overflow)
        compare(findChild(view, "moreIcon").iconName, data.icon)
    }

    // A swipe over the cards moves one tab each way and stores the group; a short drag and a
    // swipe past the first tab change nothing.
    function test_swiping_moves_between_tabs() {
        const scope = makeScope({})
        const view = createTemporaryObject(tabViewComponent, testCase, { scope: scope, width: 800, height: 600 })
        tryVerify(() => view.currentGroupView !== null && view.currentGroupView.groupName === "Proxy")
        const swipe = (dx) => {
            const area = Press.ready(testCase, () => view.currentGroupView, "the group view")
            const x = dx < 0 ? 600 : 200
            mousePress(area, x, 300)
            for (let step = 1; step <= 10; ++step)
                mouseMove(area, x + dx * step / 10, 300)
            mouseRelease(area, x + dx, 300)
            wait(50)
        }
        swipe(240)
        compare(view.controller.currentIndex, 0)
        swipe(-40)
        compare(view.controller.currentIndex, 0)
        swipe(-240)
        tryCompare(view.controller, "currentIndex", 1)
        tryCompare(scope, "storedGroupName", "Auto")
        tryCompare(view.currentGroupView, "groupName", "Auto")
        swipe(240)
        tryCompare(view.controller, "currentIndex", 0)
    }

    // In every size the pin mark keeps clear of the name and of the delay figure.
    function test_the_pin_mark_leaves_the_name_and_delay_clear() {
        for (const size of ["expand", "shrink", "min"]) {
            const metrics = createTemporaryObject(metricsComponent, testCase, { cardType: size })
            const card = createTemporaryObject(cardComponent, testCase, {
                cardType: size, delay: 599, name: "A name long enough to reach the right end of the card",
                groupType: "URLTest", pinned: true, height: metrics.itemHeight })
            const pin = findChild(card, "pinMark")
            let delay = null
            tryVerify(() => (delay = findChild(card, "delayText")) !== null)
            verify(pin.visible, size)
            const box = item => { const p = item.mapToItem(card, 0, 0); return Qt.rect(p.x, p.y, item.width, item.height) }
            const apart = (a, b) => a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y || b.y + b.height <= a.y
            verify(apart(box(pin), box(delay)), size + " delay")
            verify(apart(box(pin), box(findChild(card, "proxyName"))), size + " name")
        }
    }

    function test_the_picker_switches_stores_and_closes() {
        const scope = makeScope({})
        const view = createTemporaryObject(tabViewComponent, testCase, { scope: scope, width: 500, height: 600 })
        tryVerify(() => view.showsTabs)
        compare(view.controller.currentIndex, 0)
        view.openPicker()
        let tile = null
        tryVerify(() => (tile = findChild(testCase.parent, "pick_Streaming")) !== null)
        verify(findChild(testCase.parent, "pick_Proxy").isSelected)
        Press.press(testCase, tile)
        tryCompare(view.controller, "currentIndex", 2)
        compare(scope.storedGroupName, "Streaming")
        tryVerify(() => findChild(testCase.parent, "groupPicker") === null, Press.patience)
        tryCompare(view.currentGroupView, "groupName", "Streaming")
    }

    // Locate: the first row lands at 8 (16 − 8), a grid that cannot scroll stays, a target past
    // the end stops at the end.
    function test_locate_data() {
        return [
            { tag: "first row", group: "Proxy", selected: "Auto", height: 300, offset: 8 },
            { tag: "cannot scroll", group: "Auto", selected: "🇸🇬 Singapore 03", height: 600, offset: 0 },
            { tag: "past the end", group: "Proxy", selected: "🇭🇰 Hong Kong 14", height: 300, offset: "end" }
        ]
    }
    function test_locate(data) {
        const selectedMap = {}
        selectedMap[data.group] = data.selected
        const scope = makeScope({ profile: { currentGroupName: data.group, selectedMap: selectedMap }, columns: 4 })
        const metrics = createTemporaryObject(metricsComponent, testCase, { cardType: "expand" })
        const view = createTemporaryObject(groupViewComponent, testCase, {
            scope: scope, group: groupNamed(data.group), columns: 4, metrics: metrics, width: 800, height: data.height })
        tryCompare(view.cards, "count", groupNamed(data.group).all.length)
        wait(0)
        const before = view.grid.contentY
        view.scrollToSelected()
        // The scroll animates: wait for where it comes to rest, however slow the machine.
        const landed = target => tryVerify(
            () => Math.abs(view.grid.contentY + view.grid.topMargin - target) < 0.5, Press.patience,
            "rests at " + target + ", now " + (view.grid.contentY + view.grid.topMargin))
        if (data.offset === "end") {
            landed(view.maxScrollExtent())
        } else if (data.offset === 0) {
            wait(400)
            compare(view.grid.contentY, before)
        } else {
            landed(data.offset)
        }
    }

    function test_the_floating_button_ignores_presses_while_hiding_then_returns() {
        let runs = 0
        let finish = null
        const fab = createTemporaryObject(fabComponent, testCase, {
            x: 100, y: 100,
            action: () => { ++runs; return new Promise(resolve => { finish = resolve }) } })
        Press.press(testCase, fab.button)
        compare(runs, 1)
        verify(fab.animating, "the press starts the button's motion at once")
        // Presses while it moves and while it is hidden, which must start nothing.
        mouseClick(fab, fab.width / 2, fab.height / 2)
        compare(runs, 1)
        tryCompare(fab, "shown", 0)
        mouseClick(fab, fab.width / 2, fab.height / 2)
        compare(runs, 1)
        finish()
        tryCompare(fab, "shown", 1)
        tryVerify(() => !fab.animating)
        Press.press(testCase, fab.button)
        compare(runs, 2)
    }

    // The floating button's action over the tab view tests the current group's shown proxies.
    function test_delay_test_of_the_current_group_ends() {
        const scope = makeScope({ latency: 20 })
        const view = createTemporaryObject(tabViewComponent, testCase, { scope: scope, width: 800, height: 600 })
        tryVerify(() => view.currentGroupView !== null && view.currentGroupView.cards.count > 0)
        let ended = false
        view.delayTestCurrentGroup().then(() => { ended = true })
        tryVerify(() => ended, Press.patience)
        // One request per shown member of the current group.
        compare(scope.delayRequests, groupNamed("Proxy").all.length)
    }
}
