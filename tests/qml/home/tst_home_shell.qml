import QtQuick
import QtTest
import Quenzit
import "../press.js" as Press

TestCase {
    id: testCase
    name: "HomeShell"
    // Wide enough for the widest layout a test resizes the home to.
    width: 1280
    height: 800
    visible: true
    when: windowShown

    Component {
        id: entryPage
        Rectangle { objectName: "entryContent"; color: "white" }
    }
    Component {
        id: pushedPage
        Rectangle { objectName: "pushedPage"; color: "grey" }
    }
    // One colour per entry: what is drawn tells which page shows where.
    Component { id: homeColour; Rectangle { color: "#ff0000" } }
    Component { id: plansColour; Rectangle { color: "#00ff00" } }
    Component { id: profileColour; Rectangle { color: "#0000ff" } }

    Component {
        id: stateComponent
        QtObject {
            property var items: [
                { label: "home", icon: "home", keep: false, component: entryPage },
                { label: "plans", icon: "shopping_bag", keep: true, component: entryPage },
                { label: "profile", icon: "person", keep: true, component: entryPage },
            ]
            property string pageLabel: "dashboard"
            property bool mobile: false
            property bool animateToPage: true
            property int backOrExitCalls: 0
            function setPageLabel(label) { pageLabel = label }
            function handleBackOrExit() { backOrExitCalls += 1 }
        }
    }
    Component {
        id: homeComponent
        HomePage { width: 800; height: 600 }
    }

    function makeHome(mobile) {
        const state = createTemporaryObject(stateComponent, testCase, { mobile: mobile })
        const home = createTemporaryObject(homeComponent, testCase, { shellState: state })
        waitForRendering(home)
        return { state: state, home: home }
    }

    function test_opens_on_the_first_entry_while_the_label_is_dashboard() {
        const { state, home } = makeHome(false)
        compare(home.currentPage, 0)
        compare(home.barIndex, 0)
        verify(home.pageAt(0) !== null, "the home entry is built")
        verify(home.navigatorAt(0) !== null, "a desktop page has its own navigator")
        verify(!home.bottomBar.visible)
    }

    function test_plans_switches_the_page_and_only_mobile_animates_data() {
        return [{ tag: "desktop", mobile: false }, { tag: "mobile", mobile: true }]
    }
    function test_plans_switches_the_page_and_only_mobile_animates(data) {
        const { state, home } = makeHome(data.mobile)
        compare(home.bottomBar.visible, data.mobile)
        state.pageLabel = "plans"
        compare(home.animating, data.mobile)
        compare(home.currentPage, 1)
        compare(home.barIndex, 1)
        tryCompare(home, "animating", false, Press.patience)
        compare(home.pageView.contentX, home.pageView.width)
        verify(home.pageAt(1) !== null)
    }

    function test_a_label_on_no_entry_leaves_the_page_and_selects_entry_0() {
        const { state, home } = makeHome(false)
        state.pageLabel = "plans"
        compare(home.currentPage, 1)
        state.pageLabel = "profiles"
        compare(home.currentPage, 1, "the page stays")
        compare(home.pageView.contentX, home.pageView.width)
        compare(home.barIndex, 0, "the selection moves to the first entry")
    }

    function test_narrowing_and_widening_keep_the_pages_pushed_inside_an_entry() {
        const { state, home } = makeHome(false)
        const navigator = home.navigatorAt(0)
        navigator.pushPage(pushedPage)
        compare(navigator.depth, 2)
        tryCompare(navigator, "busy", false)
        const pushed = findChild(home, "pushedPage")
        verify(pushed)
        state.mobile = true
        verify(home.bottomBar.visible)
        wait(0) // lets every pending callLater run
        compare(home.navigatorAt(0), navigator, "the entry keeps its navigator in the mobile view")
        compare(navigator.depth, 2)
        compare(findChild(home, "pushedPage"), pushed, "the page pushed stays, with its state")
        state.mobile = false
        wait(0)
        compare(home.navigatorAt(0), navigator)
        compare(navigator.depth, 2)
        verify(home.goBack(), "back has a page to close")
        tryCompare(navigator, "depth", 1)
        verify(!home.goBack(), "nothing more to close inside the entry")
        compare(state.backOrExitCalls, 0, "back inside an entry never exits")
    }

    function test_a_tap_on_the_entry_shown_returns_to_its_first_page_data() {
        return [{ tag: "desktop", mobile: false }, { tag: "mobile", mobile: true }]
    }
    function test_a_tap_on_the_entry_shown_returns_to_its_first_page(data) {
        const { state, home } = makeHome(data.mobile)
        state.pageLabel = "plans"
        tryCompare(home, "animating", false, Press.patience)
        const navigator = home.navigatorAt(1)
        navigator.pushPage(pushedPage)
        navigator.pushPage(pushedPage)
        tryCompare(navigator, "busy", false)
        compare(navigator.depth, 3)
        home.handleToPage("plans")
        tryCompare(navigator, "depth", 1)
        compare(state.pageLabel, "plans")
        compare(home.currentPage, 1)
    }

    function test_back_pops_the_inner_page_first_then_asks_the_system() {
        const { state, home } = makeHome(false)
        const navigator = home.navigatorAt(0)
        navigator.pushPage(pushedPage)
        let answer = "unset"
        home.handleBack().then(value => answer = value)
        tryCompare(navigator, "depth", 1)
        compare(state.backOrExitCalls, 0)
        tryVerify(() => answer === false, Press.patience, "the guard never pops the home route")
        answer = "unset"
        home.handleBack().then(value => answer = value)
        tryVerify(() => answer === false)
        compare(state.backOrExitCalls, 1)
    }

    function test_choosing_the_selected_destination_moves_nothing() {
        const { state, home } = makeHome(true)
        state.pageLabel = "plans"
        tryCompare(home, "animating", false, Press.patience)
        const destination = findChild(home.bottomBar, "destination_plans")
        Press.press(testCase, destination)
        compare(state.pageLabel, "plans")
        verify(!home.animating)
        compare(home.currentPage, 1)
        Press.press(testCase, () => findChild(home.bottomBar, "destination_profile"))
        compare(state.pageLabel, "profile", "the bar only sets the label")
        tryCompare(home, "currentPage", 2)
    }

    // A resize after a slide of the bottom bar, or in the middle of one: the current page fills
    // the page view edge to edge, and no other page shows through beside it.
    function test_a_resize_leaves_the_current_page_filling_the_view_data() {
        return [
            { tag: "widened after the slide", during: false, from: 400, to: 1280 },
            { tag: "widened during the slide", during: true, from: 400, to: 1280 },
            { tag: "narrowed during the slide", during: true, from: 560, to: 380 },
        ]
    }
    function test_a_resize_leaves_the_current_page_filling_the_view(data) {
        const state = createTemporaryObject(stateComponent, testCase, {
            mobile: true,
            items: [
                { label: "home", icon: "home", keep: false, component: homeColour },
                { label: "plans", icon: "shopping_bag", keep: true, component: plansColour },
                { label: "profile", icon: "person", keep: true, component: profileColour },
            ]
        })
        const home = createTemporaryObject(homeComponent, testCase, { shellState: state, width: data.from })
        waitForRendering(home)
        state.pageLabel = "profile"
        tryCompare(home, "animating", false, Press.patience)
        state.pageLabel = "home"
        verify(home.animating, "the bar's switch slides")
        if (!data.during)
            tryCompare(home, "animating", false, Press.patience)
        // The window's width first, the layout once the view size has been read.
        home.width = data.to
        waitForRendering(home)
        state.mobile = data.to <= 600
        tryCompare(home, "animating", false, Press.patience)
        const view = home.pageView
        // Read off the home as drawn, across the page view's middle.
        const origin = view.mapToItem(home, 0, 0)
        const middle = origin.y + view.height / 2
        tryVerify(() => {
            const image = grabImage(home)
            for (let x = 0; x < view.width; x += 8) {
                if (!Qt.colorEqual(image.pixel(origin.x + x, middle), "#ff0000"))
                    return false
            }
            return Qt.colorEqual(image.pixel(origin.x + view.width - 1, middle), "#ff0000")
        }, Press.patience, "the home page fills the page view edge to edge")
        // Nor does another page lie drawn inside the view, above or below it.
        const current = view.itemAtIndex(home.currentPage)
        const pages = view.contentItem.children
        for (let i = 0; i < pages.length; ++i) {
            const page = pages[i]
            if (page.keepScope !== true || page === current || !page.visible)
                continue
            const left = page.x - view.contentX
            verify(left >= view.width || left + page.width <= 0,
                   page.objectName + " is drawn inside the view from " + left)
        }
    }

    function test_label_texts_come_from_the_fixed_table() {
        compare(HomeRules.labelText("plans"), "套餐商城")
        compare(HomeRules.labelText("orders"), "更多")
    }
}
