import QtQuick
import QtQuick.Controls
import QtTest
import Quenzit

// One navigator's stack built at one width and shown at another. A row opens its page as a
// settings row does: an open container in the narrow layout, a pushed page in the wide one. The
// pages draw only their own marks (a page lies over what it covers with nothing of its own
// between), so whatever the stack leaves drawn under the top shows through.
TestCase {
    id: testCase
    name: "NavigationWidths"
    width: 1280
    height: 600
    visible: true
    when: windowShown

    readonly property color ground: "black"
    // Where each page draws its mark; nothing is drawn at `emptyPoint` but by an open container.
    readonly property var marks: ({ tools: Qt.point(40, 40), advanced: Qt.point(140, 40), dns: Qt.point(240, 40) })
    readonly property var markColors: ({ tools: "red", advanced: "lime", dns: "blue" })
    readonly property point emptyPoint: Qt.point(200, 500)

    component Mark: Rectangle {
        property point at
        x: at.x - 20
        y: at.y - 20
        width: 40
        height: 40
    }
    component Row: OpenContainer {
        y: 300
        width: 400
        height: 56
        Rectangle { width: 400; height: 56; color: "gray" }
    }

    Component {
        id: dnsPage
        Item {
            objectName: "dns"
            Mark { at: testCase.marks.dns; color: testCase.markColors.dns }
        }
    }
    Component {
        id: advancedPage
        Item {
            objectName: "advanced"
            property alias row: dnsRow
            Mark { at: testCase.marks.advanced; color: testCase.markColors.advanced }
            Row { id: dnsRow; openBuilder: dnsPage }
        }
    }
    Component {
        id: toolsPage
        Item {
            objectName: "tools"
            property alias row: advancedRow
            Mark { at: testCase.marks.tools; color: testCase.markColors.tools }
            Row { id: advancedRow; openBuilder: advancedPage }
        }
    }
    Component {
        id: frameComponent
        Rectangle {
            property alias navigator: navigator
            width: testCase.width
            height: testCase.height
            color: testCase.ground
            BaseNavigator {
                id: navigator
                anchors.fill: parent
                initialItem: Item { objectName: "root" }
            }
        }
    }

    property Item frame: null
    property BaseNavigator navigator: null
    // The page names from the first one up, as the user opened them.
    property var opened: []

    function init() {
        frame = createTemporaryObject(frameComponent, testCase)
        navigator = frame.navigator
        opened = ["root"]
    }

    function resize(width) {
        frame.width = width
        navigator.viewWidth = width
    }

    // The page a stack item shows: itself, or the page an open container grew into.
    function pageOf(item) {
        return item.openContainerRoute === true ? item.page : item
    }

    function waitStill() {
        tryVerify(() => {
            if (navigator.busy)
                return false
            for (let i = 0; i < navigator.depth; ++i) {
                const item = navigator.get(i, StackView.DontLoad)
                if (item.openContainerRoute === true && item.status !== "completed")
                    return false
            }
            return true
        }, 5000, "the stack comes to rest")
    }

    // Exactly the page the user opened last is drawn: the stack shows it alone, unmoved and
    // opaque, and the window shows its mark and no other.
    function verifyAlone(when) {
        waitStill()
        const top = opened[opened.length - 1]
        compare(navigator.depth, opened.length, when + ": the stack holds what was opened")
        for (let i = 0; i < navigator.depth; ++i) {
            const item = navigator.get(i, StackView.DontLoad)
            const page = pageOf(item)
            compare(page.objectName, opened[i], when + ": the stack's order")
            if (i < navigator.depth - 1) {
                verify(!item.visible, when + ": " + opened[i] + " is covered, so not drawn")
                continue
            }
            verify(item.visible, when + ": " + top + " is drawn")
            compare(item.opacity, 1, when + ": " + top + " is opaque")
            compare(item.x, 0, when + ": " + top + " is in place")
        }
        const image = grabImage(frame)
        for (const name of Object.keys(marks)) {
            const pixel = image.pixel(marks[name].x, marks[name].y)
            if (name === top)
                verify(Qt.colorEqual(pixel, markColors[name]), when + ": " + name + "'s mark shows, not " + pixel)
            else
                verify(!Qt.colorEqual(pixel, markColors[name]), when + ": " + name + " shows through " + top)
        }
        const empty = image.pixel(emptyPoint.x, emptyPoint.y)
        const topItem = navigator.currentItem
        if (topItem.openContainerRoute === true)
            verify(Qt.colorEqual(empty, Theme.surface), when + ": the open container fills the navigator, not " + empty)
        else
            verify(Qt.colorEqual(empty, ground), when + ": nothing is drawn under " + top + ", not " + empty)
    }

    // Opens the page behind the top page's row the way the row does at the current width.
    function openNext(name, component) {
        const row = navigator.currentItem && pageOf(navigator.currentItem).row
        verify(row, "a row to open " + name + " from")
        if (ViewRules.isMobileView(navigator.viewWidth))
            row.openContainer()
        else
            navigator.pushPage(component)
        opened = opened.concat([name])
        verifyAlone("opening " + name + " at " + navigator.viewWidth)
    }

    function back() {
        navigator.maybePop()
        opened = opened.slice(0, opened.length - 1)
        verifyAlone("back to " + opened[opened.length - 1] + " at " + navigator.viewWidth)
    }

    function test_a_stack_built_at_one_width_shows_one_page_at_another_data() {
        const table = []
        const changes = [{ name: "400 to 1280", widths: [400, 1280] }, { name: "1280 to 400", widths: [1280, 400] },
                         { name: "400 to 1280 to 400", widths: [400, 1280, 400] }]
        const states = [{ name: "a page open", dnsOpened: false, dnsOpen: false },
                        { name: "a page opened and closed", dnsOpened: true, dnsOpen: false },
                        { name: "two deep", dnsOpened: true, dnsOpen: true }]
        for (const change of changes) {
            for (const state of states)
                table.push({ tag: change.name + ", " + state.name, widths: change.widths, state: state })
        }
        return table
    }

    function test_a_stack_built_at_one_width_shows_one_page_at_another(data) {
        resize(data.widths[0])
        // The tools page is pushed from the first page, as the user centre pushes it.
        navigator.pushPage(toolsPage)
        opened = opened.concat(["tools"])
        verifyAlone("tools pushed")
        openNext("advanced", advancedPage)
        if (data.state.dnsOpened) {
            openNext("dns", dnsPage)
            if (!data.state.dnsOpen)
                back()
        }
        for (let i = 1; i < data.widths.length; ++i) {
            resize(data.widths[i])
            verifyAlone("resized to " + data.widths[i])
            if (opened[opened.length - 1] === "dns")
                back()
            openNext("dns", dnsPage)
            if (i < data.widths.length - 1)
                continue
            back()
            openNext("dns", dnsPage)
        }
        // Back walks the way the user came, one page at a time.
        while (opened.length > 1)
            back()
    }

    // A return to the first page in one step (a tap on the entry shown) across a stack built at
    // both widths: the first page shows as it was when the narrow push covered it.
    function test_a_return_to_the_first_page_shows_it_as_it_was() {
        resize(400)
        navigator.pushPage(toolsPage)
        opened = opened.concat(["tools"])
        verifyAlone("tools pushed")
        openNext("advanced", advancedPage)
        resize(1280)
        openNext("dns", dnsPage)
        let reached = null
        navigator.popToRoot().then(value => reached = value)
        tryVerify(() => reached === true, 5000, "the first page is reached")
        opened = ["root"]
        verifyAlone("back to the first page")
    }

    // A page holding a navigator of its own, whose first page binds to its parent's size.
    Component {
        id: nestedPage
        Item {
            id: outer
            objectName: "nested"
            property int count: 3
            BaseNavigator {
                anchors.fill: parent
                initialItem: BaseScaffold {
                    title: "Inner " + outer.count
                    Rectangle { width: parent.width; height: parent.height / 2; color: "red" }
                }
            }
        }
    }

    // However the page was opened, it goes with no binding left running into what has gone.
    function test_a_page_holding_a_navigator_of_its_own_goes_quietly_data() {
        return [
            { tag: "pushed", open: () => navigator.pushPage(nestedPage) },
            { tag: "extended to a page", open: () => Sheets.showExtend(navigator, nestedPage, { forceFullPage: true }) },
            { tag: "grown from a row", open: () => {
                navigator.pushPage(toolsPage)
                waitStill()
                navigator.currentItem.row.openBuilder = nestedPage
                navigator.currentItem.row.openContainer()
            } }
        ]
    }
    function test_a_page_holding_a_navigator_of_its_own_goes_quietly(data) {
        failOnWarning(/TypeError|ReferenceError/)
        data.open()
        waitStill()
        const top = navigator.currentItem
        verify(top.objectName === "nested" || findChild(top, "nested") !== null, "the page is open")
        navigator.popPage()
        tryVerify(() => findChild(frame, "nested") === null)
    }
}
