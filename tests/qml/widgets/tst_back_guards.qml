import QtQuick
import QtTest
import Quenzit
import "../press.js" as Press

TestCase {
    id: testCase
    name: "BackGuards"
    width: 400
    height: 400
    when: windowShown
    visible: true

    // ---- CommonPopScope ----------------------------------------------------------------

    property var answer: null   // what the guarded page answers: a value or a promise
    property int asked: 0

    Component {
        id: navigatorComponent
        BaseNavigator {
            width: 300
            height: 300
            initialItem: Item { objectName: "home" }
        }
    }
    Component {
        id: plainPage
        Item { objectName: "plain" }
    }
    Component {
        id: guardedPage
        Item {
            objectName: "guarded"
            CommonPopScope {
                confirmPop: scope => { testCase.asked += 1; return testCase.answer }
            }
        }
    }

    function pending() {
        let settle
        const promise = new Promise(resolve => settle = resolve)
        return { promise: promise, settle: settle }
    }

    function makeNavigator(pages) {
        const navigator = createTemporaryObject(navigatorComponent, testCase)
        for (const page of pages)
            navigator.pushPage(page)
        tryCompare(navigator, "busy", false)
        return navigator
    }

    function test_a_page_answering_false_stays() {
        asked = 0
        answer = false
        const navigator = makeNavigator([guardedPage])
        let popped = null
        navigator.maybePop().then(value => popped = value)
        tryVerify(() => popped !== null)
        compare(popped, false)
        compare(asked, 1)
        compare(navigator.depth, 2)
        compare(navigator.currentItem.objectName, "guarded")
    }

    function test_a_page_answering_true_is_popped_even_later() {
        asked = 0
        const later = pending()
        answer = later.promise
        const navigator = makeNavigator([guardedPage])
        let popped = null
        navigator.maybePop().then(value => popped = value)
        wait(50)
        compare(navigator.depth, 2, "nothing happens before the answer")
        later.settle(true)
        tryVerify(() => popped !== null)
        compare(popped, true)
        compare(navigator.depth, 1)
    }

    function test_true_after_the_page_closed_pops_nothing() {
        const later = pending()
        answer = later.promise
        const navigator = makeNavigator([plainPage, guardedPage])
        let popped = null
        navigator.maybePop().then(value => popped = value)
        navigator.popPage()          // closed by other means while the page is asked
        tryCompare(navigator, "busy", false)
        compare(navigator.depth, 2)
        later.settle(true)
        tryVerify(() => popped !== null)
        compare(popped, false)
        compare(navigator.depth, 2, "the page beneath stays")
        compare(navigator.currentItem.objectName, "plain")
    }

    function test_pages_without_a_scope_pop_at_once_and_escape_goes_through_the_scope() {
        asked = 0
        answer = false
        const navigator = makeNavigator([plainPage, guardedPage])
        navigator.escapePops = true
        keyClick(Qt.Key_Escape)
        tryCompare(testCase, "asked", 1)
        compare(navigator.depth, 3)
        answer = true
        keyClick(Qt.Key_Escape)
        tryCompare(navigator, "depth", 2)
        let popped = null
        navigator.maybePop().then(value => popped = value)
        tryVerify(() => popped === true)
        compare(navigator.depth, 1)
    }

    // A row's page is made before it is pushed, outside any navigator (Sheets.showExtend): its
    // scope is asked all the same once the page is there.
    function test_a_page_made_before_its_push_is_asked_too() {
        asked = 0
        answer = false
        const navigator = makeNavigator([])
        Sheets.showExtend(navigator.currentItem, guardedPage, { forceFullPage: true })
        tryCompare(navigator, "busy", false)
        compare(navigator.depth, 2)
        let popped = null
        navigator.maybePop().then(value => popped = value)
        tryVerify(() => popped !== null)
        compare(popped, false)
        compare(asked, 1)
        compare(navigator.depth, 2)
        answer = true
        navigator.maybePop()
        tryCompare(navigator, "depth", 1)
    }

    function test_back_to_the_first_page_asks_every_page_and_stops_at_a_refusal() {
        asked = 0
        answer = true
        const navigator = makeNavigator([plainPage, guardedPage, plainPage])
        let reached = null
        navigator.popToRoot().then(value => reached = value)
        tryVerify(() => reached !== null)
        compare(reached, true)
        compare(asked, 1, "the guarded page was asked on the way")
        compare(navigator.depth, 1)
        compare(navigator.currentItem.objectName, "home")

        asked = 0
        answer = false
        const refusing = makeNavigator([plainPage, guardedPage, plainPage, plainPage])
        reached = null
        refusing.popToRoot().then(value => reached = value)
        tryVerify(() => reached !== null)
        compare(reached, false)
        compare(asked, 1)
        tryCompare(refusing, "busy", false)
        compare(refusing.depth, 3, "the refusing page stays, with what lies under it")
        compare(refusing.currentItem.objectName, "guarded")
    }

    Component {
        id: scaffoldPage
        Item {
            CommonScaffold { objectName: "scaffoldPage"; anchors.fill: parent; title: "Pushed" }
        }
    }
    Component {
        id: innerFirstPage
        Item {
            CommonScaffold { objectName: "innerFirst"; anchors.fill: parent; title: "Inner" }
        }
    }
    Component {
        id: screenWithOwnNavigator
        Item {
            objectName: "ownNavigatorScreen"
            BaseNavigator {
                anchors.fill: parent
                initialItem: innerFirstPage
            }
        }
    }
    function backArrowOf(scaffold) {
        const arrow = findChild(scaffold, "appBarBack")
        return arrow !== null && arrow.visible
    }
    function test_a_page_over_another_shows_its_back_arrow_and_it_goes_back() {
        const navigator = createTemporaryObject(navigatorComponent, testCase)
        navigator.pushPage(scaffoldPage)
        tryCompare(navigator, "busy", false)
        const pushed = findChild(navigator.currentItem, "scaffoldPage")
        tryVerify(() => backArrowOf(pushed), Press.patience, "a pushed page shows its back arrow")
        Press.press(testCase, () => findChild(pushed, "appBarBack"))
        tryCompare(navigator, "depth", 1)

        // The first page of a screen that holds a navigator of its own goes back with the screen.
        navigator.pushPage(screenWithOwnNavigator)
        tryCompare(navigator, "busy", false)
        const inner = findChild(navigator.currentItem, "innerFirst")
        tryVerify(() => backArrowOf(inner), Press.patience, "the screen lies over another page")
        Press.press(testCase, () => findChild(inner, "appBarBack"))
        tryCompare(navigator, "depth", 1)

        const first = createTemporaryObject(navigatorComponent, testCase, { initialItem: scaffoldPage })
        tryCompare(first, "busy", false)
        wait(0) // lets every pending callLater run
        verify(!backArrowOf(findChild(first.currentItem, "scaffoldPage")), "the first page has nothing to go back to")
    }

    // A screen pushed as a page that holds a navigator of its own, with a guarded page pushed
    // inside: back goes to the innermost page first, whoever asks (a key, the back arrow of the
    // page below it, the navigator holding the screen).
    property int screenAsked: 0
    Component {
        id: guardedScreenWithNavigator
        CommonPopScope {
            objectName: "guardedScreen"
            property alias innerNavigator: innerNavigator
            confirmPop: () => { testCase.screenAsked += 1; return true }
            BaseNavigator {
                id: innerNavigator
                anchors.fill: parent
                initialItem: innerFirstPage
            }
        }
    }
    function test_back_goes_to_the_innermost_navigator_first() {
        asked = 0
        screenAsked = 0
        answer = false
        const navigator = makeNavigator([guardedScreenWithNavigator])
        const screen = navigator.currentItem
        screen.innerNavigator.pushPage(guardedPage)
        tryCompare(screen.innerNavigator, "busy", false)
        verify(navigator.canGoBack())

        navigator.maybePop()
        tryCompare(testCase, "asked", 1)
        wait(50)
        compare(screenAsked, 0, "the screen is not asked while a page inside it is open")
        compare(screen.innerNavigator.depth, 2)
        compare(navigator.depth, 2)

        answer = true
        navigator.maybePop()
        tryCompare(screen.innerNavigator, "depth", 1)
        compare(navigator.depth, 2, "only the inner page went")
        compare(screenAsked, 0)

        // A hidden screen's navigator is not where back goes.
        screen.innerNavigator.pushPage(guardedPage)
        tryCompare(screen.innerNavigator, "busy", false)
        screen.visible = false
        verify(navigator._innerNavigatorOf(screen) === null)
        screen.visible = true

        // With the screen's own first page shown again, the screen's guard decides.
        screen.innerNavigator.popPage()
        tryCompare(screen.innerNavigator, "depth", 1)
        navigator.maybePop()
        tryCompare(navigator, "depth", 1)
        compare(screenAsked, 1)
    }

    // ---- SystemBackBlock --------------------------------------------------------------

    Component {
        id: blockComponent
        SystemBackBlock { width: 10; height: 10 }
    }
    property int blockedChanges: 0
    Connections {
        target: BackBlocks
        function onBlockedChanged() { testCase.blockedChanges += 1 }
    }

    function test_the_block_is_set_after_the_frame_and_cleared_after_removal() {
        compare(BackBlocks.blocked, false)
        const block = blockComponent.createObject(testCase)
        compare(BackBlocks.blocked, false, "not while the block is being built")
        tryCompare(BackBlocks, "blocked", true)
        block.destroy()
        tryCompare(BackBlocks, "count", 0)
        tryCompare(BackBlocks, "blocked", false)
    }

    function test_two_blocks_keep_the_action_blocked_until_both_are_gone() {
        const first = blockComponent.createObject(testCase)
        const second = blockComponent.createObject(testCase)
        tryCompare(BackBlocks, "blocked", true)
        first.destroy()
        tryCompare(BackBlocks, "count", 1)
        wait(50)
        compare(BackBlocks.blocked, true, "the other block still holds")
        second.destroy()
        tryCompare(BackBlocks, "blocked", false)
    }

    function test_a_block_replaced_within_one_frame_stays_set() {
        const first = blockComponent.createObject(testCase)
        tryCompare(BackBlocks, "blocked", true)
        blockedChanges = 0
        first.destroy()
        const second = blockComponent.createObject(testCase)
        wait(100)
        compare(BackBlocks.count, 1)
        compare(BackBlocks.blocked, true)
        compare(blockedChanges, 0, "never cleared in between")
        second.destroy()
        tryCompare(BackBlocks, "blocked", false)
    }

    // ---- ActivateBox ------------------------------------------------------------------

    property int beneathTaps: 0
    property int insideTaps: 0
    property int handlerTaps: 0

    Component {
        id: activateComponent
        Item {
            width: 200
            height: 200
            property alias box: box
            MouseArea { anchors.fill: parent; onClicked: testCase.beneathTaps += 1 }
            ActivateBox {
                id: box
                active: false
                Rectangle {
                    width: 100
                    height: 100
                    color: "red"
                    MouseArea { anchors.fill: parent; onClicked: testCase.insideTaps += 1 }
                }
                Rectangle {
                    x: 100
                    width: 100
                    height: 100
                    TapHandler { onTapped: testCase.handlerTaps += 1 }
                }
            }
        }
    }

    function test_an_inactive_box_lets_taps_through() {
        beneathTaps = 0; insideTaps = 0; handlerTaps = 0
        const frame = createTemporaryObject(activateComponent, testCase)
        Press.press(testCase, frame, { x: 50, y: 50 })
        Press.press(testCase, frame, { x: 150, y: 50 })
        compare(insideTaps, 0)
        compare(handlerTaps, 0)
        compare(beneathTaps, 2, "both taps reach the item beneath")
        // The content is drawn as before, also where it reaches past the box.
        frame.box.width = 50
        frame.box.height = 50
        wait(50)
        const image = grabImage(frame)
        compare(image.pixel(75, 75), Qt.color("red"), "not clipped to the box")
        frame.box.width = 200
        frame.box.height = 100

        frame.box.active = true
        Press.press(testCase, frame, { x: 50, y: 50 })
        Press.press(testCase, frame, { x: 150, y: 50 })
        compare(insideTaps, 1)
        compare(handlerTaps, 1)
        compare(beneathTaps, 2)
    }

    // ---- KeepScope --------------------------------------------------------------------

    property bool keep: false

    Component {
        id: pagesComponent
        ListView {
            width: 100
            height: 100
            orientation: ListView.Horizontal
            snapMode: ListView.SnapOneItem
            cacheBuffer: 0
            model: 6
            currentIndex: -1   // the current item is always kept
            delegate: KeepScope {
                required property int index
                keep: testCase.keep
                width: 100
                height: 100
                property int edits: 0
            }
        }
    }

    function test_keep_scope_keeps_or_rebuilds_a_page() {
        for (const keepIt of [false, true]) {
            keep = keepIt
            const pages = createTemporaryObject(pagesComponent, testCase)
            pages.itemAtIndex(0).edits = 5
            pages.positionViewAtIndex(5, ListView.Beginning)
            wait(50)
            pages.positionViewAtIndex(0, ListView.Beginning)
            tryVerify(() => pages.itemAtIndex(0) !== null)
            compare(pages.itemAtIndex(0).edits, keepIt ? 5 : 0, keepIt ? "kept" : "rebuilt from scratch")
        }
    }

    // ---- CommonScrollBar -------------------------------------------------------------

    Component {
        id: scrollComponent
        Item {
            width: 200
            height: 200
            property alias list: list
            property alias bar: bar
            ListView {
                id: list
                anchors.fill: parent
                model: 100
                delegate: Item { width: 200; height: 20 }
            }
            CommonScrollBar {
                id: bar
                controller: list
                thumbVisibility: true
                trackVisibility: true
                anchors.right: parent.right
                height: parent.height
            }
        }
    }

    function test_the_scroll_bar_is_thin_and_its_thumb_drags_the_content() {
        const frame = createTemporaryObject(scrollComponent, testCase)
        compare(frame.bar.contentItem.width, 6)
        compare(frame.bar.contentItem.radius, 6)
        compare(frame.bar.size, 0.1)
        mouseDrag(frame.bar, 4, 5, 0, 100)
        verify(frame.list.contentY > 500, "dragging the thumb down scrolls: " + frame.list.contentY)
        frame.list.contentY = 0
        tryCompare(frame.bar, "position", 0)
    }

    Component {
        id: flickablesComponent
        Item {
            width: 200
            height: 100
            property alias plain: plain
            property alias hidden: hidden
            property alias sideways: sideways
            CommonFlickable { id: plain; width: 100; height: 100; contentHeight: 400 }
            CommonFlickable { id: hidden; hiddenBar: true; width: 100; height: 100; contentHeight: 400 }
            CommonListView { id: sideways; orientation: ListView.Horizontal; width: 100; height: 100; model: 10
                             delegate: Item { width: 50; height: 100 } }
        }
    }

    function test_scroll_behaviours_add_the_bar_where_it_belongs() {
        const frame = createTemporaryObject(flickablesComponent, testCase)
        verify(frame.plain.scrollBehavior.scrollBar !== null, "vertical scrollables on the desktop get one")
        compare(frame.plain.scrollBehavior.scrollBar.parent, frame.plain, "fixed beside the moving content")
        compare(frame.hidden.scrollBehavior.scrollBar, null)
        compare(frame.sideways.scrollBehavior.scrollBar, null)
    }

    function cleanup() {
        answer = null
    }
}
