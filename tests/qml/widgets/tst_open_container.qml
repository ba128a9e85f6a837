import QtQuick
import QtTest
import Quenzit

TestCase {
    id: testCase
    name: "OpenContainer"
    width: 400
    height: 600
    when: windowShown
    visible: true

    property var closedWith: "none"
    property var popped: "none"
    property var reached: null

    Component {
        id: listComponent
        BaseNavigator {
            anchors.fill: parent
            initialItem: Column {
                objectName: "rows"
                property alias container: container
                property alias next: next
                OpenContainer {
                    id: container
                    width: 400
                    height: 56
                    onClosed: value => testCase.closedWith = value
                    openBuilder: Rectangle {
                        objectName: "openPage"
                        property int kept: 0
                        color: "white"
                    }
                    Text { text: "Row" }
                }
                Rectangle { id: next; width: 400; height: 56 }
            }
        }
    }

    function test_row_keeps_its_place_and_value_reaches_on_closed() {
        closedWith = "none"
        const navigator = createTemporaryObject(listComponent, testCase)
        const rows = navigator.currentItem
        const nextY = rows.next.y
        rows.container.openContainer()
        const route = rows.container.route
        tryCompare(route, "status", "completed")
        const page = route.page
        page.kept = 5
        verify(!rows.container.isVisible)
        compare(rows.next.y, nextY)
        compare(findChild(route, "containerFrame").width, testCase.width)
        route.closeContainer(42)
        // The value is the container's at once; the same page instance runs the closing animation.
        compare(testCase.closedWith, 42)
        compare(route.page, page)
        verify(!rows.container.isVisible)
        tryVerify(() => rows.container.isVisible)
        tryCompare(rows.container, "route", null)
        compare(navigator.depth, 1)
    }

    function test_back_mid_opening_reverses_unflipped() {
        const navigator = createTemporaryObject(listComponent, testCase)
        const rows = navigator.currentItem
        rows.container.openContainer()
        const route = rows.container.route
        tryVerify(() => route.status === "forward" && route._t > 0.1)
        closedWith = "none"
        route.closeContainer(null)
        verify(route.interrupted)
        verify(!route._flip)
        compare(testCase.closedWith, null)
        tryVerify(() => rows.container.isVisible)
    }

    function test_back_closes_the_open_container_before_any_page() {
        closedWith = "none"
        const navigator = createTemporaryObject(listComponent, testCase)
        const rows = navigator.currentItem
        rows.container.openContainer()
        const route = rows.container.route
        compare(navigator.overlayCount, 1, "the open container is on the back stack")
        tryCompare(route, "status", "completed")
        navigator.maybePop(7)
        tryCompare(testCase, "closedWith", 7)
        compare(navigator.overlayCount, 0)
        compare(navigator.depth, 1, "the page below stays")
    }

    Component {
        id: pushedPage
        Rectangle { objectName: "pushedPage"; color: "steelblue" }
    }

    // A row opened in the narrow layout, then a page pushed from its page once the window is
    // wide: the page shows over the open container, and back walks the way the user came.
    function test_page_pushed_over_an_open_container_shows_on_top_and_back_retraces() {
        closedWith = "none"
        const navigator = createTemporaryObject(listComponent, testCase)
        const rows = navigator.currentItem
        rows.container.openContainer()
        const route = rows.container.route
        tryCompare(route, "status", "completed")
        popped = "none"
        navigator.pushPage(pushedPage).then(value => testCase.popped = value)
        tryCompare(navigator, "busy", false)
        const page = navigator.currentItem
        waitForRendering(navigator)
        const drawn = grabImage(navigator).pixel(200, 300)
        // Steel blue, not the open container's white page.
        verify(drawn.r < 0.4 && drawn.b > 0.6, "the pushed page is drawn topmost, not " + drawn)
        navigator.maybePop(3)
        tryCompare(testCase, "popped", 3, 5000, "back pops the page first")
        compare(navigator.overlayCount, 1, "the open container stays under it")
        compare(closedWith, "none")
        navigator.maybePop(4)
        tryCompare(testCase, "closedWith", 4)
        compare(navigator.depth, 1)
        // From the same stack, a return to the first page closes both and reaches it.
        tryCompare(rows.container, "route", null)
        rows.container.openContainer()
        tryCompare(rows.container.route, "status", "completed")
        navigator.pushPage(pushedPage)
        tryCompare(navigator, "busy", false)
        reached = null
        navigator.popToRoot().then(value => testCase.reached = value)
        tryCompare(testCase, "reached", true)
        tryCompare(rows.container, "route", null)
        compare(navigator.depth, 1)
        compare(navigator.overlayCount, 0)
    }

    // A page component no object owns (made from its address, as the tools page makes the
    // settings screens) stays the row's once the container has closed: the next tap, in the wide
    // layout, still has a page to push.
    function test_a_page_component_no_object_owns_outlives_the_container() {
        const navigator = createTemporaryObject(listComponent, testCase)
        const rows = navigator.currentItem
        const made = Qt.createComponent("qrc:/qt/qml/Quenzit/qml/widgets/IconPlaceholder.qml")
        compare(made.status, Component.Ready)
        rows.container.openBuilder = made
        rows.container.openContainer()
        tryCompare(rows.container.route, "status", "completed")
        compare(rows.container.route.page.objectName, "iconPlaceholder")
        navigator.maybePop()
        tryCompare(rows.container, "route", null)
        verify(rows.container.openBuilder === made, "the row keeps its page")
        navigator.pushPage(rows.container.openBuilder)
        tryCompare(navigator, "busy", false)
        compare(navigator.currentItem.objectName, "iconPlaceholder")
    }

    // ---- The way back out of an open container ------------------------------------------

    // What the screen's own guard and the page pushed inside it answer, and how often each was
    // asked.
    property var screenAnswer: true
    property var innerAnswer: true
    property int screenAsked: 0
    property int innerAsked: 0

    // A screen that guards its way back and holds a navigator of its own (the script list with
    // its editor), opened from a row.
    Component {
        id: guardedScreen
        CommonPopScope {
            objectName: "guardedScreen"
            property alias innerNavigator: innerNavigator
            confirmPop: () => { testCase.screenAsked += 1; return testCase.screenAnswer }
            BaseNavigator {
                id: innerNavigator
                anchors.fill: parent
                initialItem: Rectangle { objectName: "screenList"; color: "white" }
            }
        }
    }
    // A page with typed work that guards its way back (the editor), pushed inside the screen.
    Component {
        id: guardedEditor
        CommonPopScope {
            objectName: "guardedEditor"
            property alias field: field
            confirmPop: () => { testCase.innerAsked += 1; return testCase.innerAnswer }
            TextInput { id: field; width: 200; height: 30; text: "typed" }
        }
    }

    Component {
        id: guardedRows
        BaseNavigator {
            anchors.fill: parent
            initialItem: Column {
                property alias container: container
                OpenContainer {
                    id: container
                    width: 400
                    height: 56
                    onClosed: value => testCase.closedWith = value
                    openBuilder: guardedScreen
                    Text { text: "Script" }
                }
            }
        }
    }
    // The same row with nothing around it to hold the container.
    Component {
        id: bareRow
        Item {
            anchors.fill: parent
            property alias container: container
            OpenContainer {
                id: container
                width: 400
                height: 56
                onClosed: value => testCase.closedWith = value
                openBuilder: guardedScreen
                Text { text: "Script" }
            }
        }
    }

    function openGuarded(component) {
        const holder = createTemporaryObject(component, testCase)
        const container = holder.baseNavigator === true ? holder.currentItem.container : holder.container
        container.openContainer()
        tryVerify(() => container.route !== null && container.route.status === "completed")
        return { holder: holder, container: container, route: container.route,
                 screen: container.route.page }
    }

    function pushEditor(screen) {
        screen.innerNavigator.pushPage(guardedEditor)
        tryCompare(screen.innerNavigator, "busy", false)
        const editor = screen.innerNavigator.currentItem
        editor.field.forceActiveFocus()
        verify(editor.field.activeFocus)
        return editor
    }

    function test_escape_and_back_in_an_open_container_ask_the_innermost_page_first_data() {
        return [
            { tag: "Escape, on a navigator", key: Qt.Key_Escape, rows: guardedRows },
            { tag: "back key, on a navigator", key: Qt.Key_Back, rows: guardedRows },
            { tag: "Escape, laid over the window", key: Qt.Key_Escape, rows: bareRow },
            { tag: "back key, laid over the window", key: Qt.Key_Back, rows: bareRow },
        ]
    }
    function test_escape_and_back_in_an_open_container_ask_the_innermost_page_first(data) {
        closedWith = "none"
        screenAsked = 0
        innerAsked = 0
        screenAnswer = false
        innerAnswer = false
        const open = openGuarded(data.rows)
        const editor = pushEditor(open.screen)

        // The page with typed work refuses: everything stays, its work with it.
        keyClick(data.key)
        tryCompare(testCase, "innerAsked", 1)
        compare(screenAsked, 0, "the page inside is asked before the screen")
        wait(50)
        compare(open.screen.innerNavigator.currentItem, editor)
        compare(editor.field.text, "typed")
        compare(open.route.status, "completed")
        compare(testCase.closedWith, "none")

        // It lets go: only it leaves, the container stays open on the screen.
        innerAnswer = true
        keyClick(data.key)
        tryCompare(open.screen.innerNavigator, "depth", 1)
        compare(innerAsked, 2)
        compare(screenAsked, 0)
        compare(open.route.status, "completed")

        // Then the screen's own guard: refused, it stays; allowed, the container closes.
        open.route.forceActiveFocus()
        keyClick(data.key)
        tryCompare(testCase, "screenAsked", 1)
        wait(50)
        compare(open.route.status, "completed")
        compare(testCase.closedWith, "none")
        screenAnswer = true
        keyClick(data.key)
        tryCompare(testCase, "closedWith", null)
        tryVerify(() => open.container.isVisible)
        tryCompare(open.container, "route", null)
        compare(screenAsked, 2)
        if (open.holder.baseNavigator === true)
            compare(open.holder.depth, 1)
    }

    // A guard that answers later: keys pressed meanwhile ask nothing more and close nothing.
    function test_a_key_while_the_page_is_asked_adds_nothing_data() {
        return [{ tag: "on a navigator", rows: guardedRows }, { tag: "laid over the window", rows: bareRow }]
    }
    function test_a_key_while_the_page_is_asked_adds_nothing(data) {
        closedWith = "none"
        screenAsked = 0
        let settle
        screenAnswer = new Promise(resolve => settle = resolve)
        const open = openGuarded(data.rows)
        keyClick(Qt.Key_Escape)
        tryCompare(testCase, "screenAsked", 1)
        keyClick(Qt.Key_Escape)
        wait(50)
        compare(screenAsked, 1)
        compare(open.route.status, "completed")
        settle(true)
        tryCompare(testCase, "closedWith", null)
        tryCompare(open.container, "route", null)
    }

    // The row goes while its page is open (its list was rebuilt): the page still closes by every
    // way, without a word in the log, and only the promise hears its value.
    function test_a_container_whose_row_went_closes_cleanly_data() {
        return [
            { tag: "by Escape", close: (route, navigator) => keyClick(Qt.Key_Escape) },
            { tag: "by its own close", close: (route, navigator) => route.closeContainer(9) },
            { tag: "by the navigator", close: (route, navigator) => navigator.maybePop() },
        ]
    }
    function test_a_container_whose_row_went_closes_cleanly(data) {
        failOnWarning(/./)
        closedWith = "none"
        screenAnswer = true
        const navigator = createTemporaryObject(listComponent, testCase)
        const rows = navigator.currentItem
        rows.container.openBuilder = guardedScreen
        let settled = "none"
        rows.container.openContainer().then(value => settled = value)
        const route = rows.container.route
        tryCompare(route, "status", "completed")
        rows.container.destroy()
        tryVerify(() => route.source === null)
        route.forceActiveFocus()
        data.close(route, navigator)
        tryCompare(navigator, "depth", 1)
        tryVerify(() => settled !== "none")
        compare(settled, data.tag === "by its own close" ? 9 : null)
        compare(testCase.closedWith, "none", "nobody is left to hear it")
        wait(400)
    }
}
