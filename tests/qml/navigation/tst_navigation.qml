import QtQuick
import QtTest
import Quenzit
import "../press.js" as Press

TestCase {
    id: testCase
    name: "Navigation"
    width: 800
    height: 600
    when: windowShown

    Component {
        id: navigatorComponent
        BaseNavigator {
            width: 800
            height: 600
            initialItem: Item {}
        }
    }

    Component {
        id: pageComponent
        Rectangle { color: "white" }
    }

    Component {
        id: transitionComponent
        CommonPageTransition {
            width: 400
            height: 300
            Rectangle { objectName: "child"; anchors.fill: parent }
        }
    }

    function test_push_route_follows_the_view_width_data() {
        return [
            { tag: "600 wide", viewWidth: 600, route: "mobile" },
            { tag: "601 wide", viewWidth: 601, route: "desktop" },
        ]
    }

    function test_push_route_follows_the_view_width(data) {
        const navigator = createTemporaryObject(navigatorComponent, testCase, { viewWidth: data.viewWidth })
        navigator.pushPage(pageComponent)
        compare(navigator.currentRoute, data.route)
        compare(navigator.depth, 2)
        if (data.route === "mobile") {
            verify(navigator.pushEnter === navigator.mobileEnter, "shared-axis slide and fade")
        } else {
            verify(navigator.pushEnter === navigator.desktopEnter, "fade")
            compare(navigator.desktopDuration, 200)
        }
    }

    function test_push_settles_with_the_result_of_the_pop() {
        const navigator = createTemporaryObject(navigatorComponent, testCase, { viewWidth: 1000 })
        const received = { value: "none", settled: false }
        navigator.pushPage(pageComponent).then(function(result) {
            received.value = result
            received.settled = true
        })
        tryCompare(navigator, "busy", false)
        verify(!received.settled)
        verify(navigator.popPage("chosen"))
        tryVerify(function() { return received.settled }, Press.patience)
        compare(received.value, "chosen")
        compare(navigator.depth, 1)
        verify(!navigator.popPage("again"), "the first page stays")
    }

    function test_page_list_comes_from_the_core() {
        const items = ViewRules.originalNavigationItems()
        compare(items.length, 8)
        compare(items[0].label, "dashboard")
        compare(items[0].keep, false)
        compare(items[5].label, "resources")
        compare(items[5].modes, ["more"])
        compare(items[1].source, "qrc:/qt/qml/Quenzit/qml/proxies/ProxiesPage.qml")
        compare(ViewRules.keyLabel(0x700E0), "CTRL")
        compare(ViewRules.keyLabel(0x70049), "Unknown")
    }

    // A page file moved without its entry would leave the entry opening nothing.
    function test_every_entry_names_a_page_the_module_holds() {
        for (const item of ViewRules.originalNavigationItems()) {
            const component = Qt.createComponent(item.source)
            compare(component.status, Component.Ready, item.label + ": " + component.errorString())
        }
    }

    function test_slide_positions_and_shadow() {
        const transition = createTemporaryObject(transitionComponent, testCase, { animation: 0 })
        const shadow = findChild(transition, "edgeShadow")
        compare(transition.pageX, 400, "starts a full width to the right")
        verify(!transition.shadowShown)
        transition.animation = 1
        compare(transition.pageX, 0)
        verify(transition.shadowShown)
        compare(shadow.width, 20, "5 % of the page")
        compare(shadow.x, -20, "left of the page")
        compare(shadow.stripCount, 20)
        transition.secondaryAnimation = 1
        fuzzyCompare(transition.pageX, -400 / 3, 0.001, "a page pushed over it shifts it a third")
        transition.animation = 0.6
        verify(transition.primaryFalling, "falling progress runs the reverse curve")
        verify(transition.pageX > -400 / 3)
    }

    function test_scrollbar_only_for_vertical_lists() {
        verify(ViewRules.showsScrollbar(true))
        verify(!ViewRules.showsScrollbar(false))
        verify(!ViewRules.showsScrollbar(true, true))
    }
}
