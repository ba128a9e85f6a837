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
}
