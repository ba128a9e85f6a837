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
        // The same page instance runs the closing animation.
        compare(route.page, page)
        tryCompare(testCase, "closedWith", 42)
        verify(rows.container.isVisible)
        compare(rows.container.route, null)
    }

    function test_back_mid_opening_reverses_unflipped() {
        const navigator = createTemporaryObject(listComponent, testCase)
        const rows = navigator.currentItem
        rows.container.openContainer()
        const route = rows.container.route
        tryVerify(() => route.status === "forward" && route._t > 0.1)
        route.closeContainer(null)
        verify(route.interrupted)
        verify(!route._flip)
        tryCompare(testCase, "closedWith", null)
        verify(rows.container.isVisible)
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
}
