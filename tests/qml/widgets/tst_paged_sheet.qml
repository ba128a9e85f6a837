import QtQuick
import QtTest
import Quenzit
import "../press.js" as Press

TestCase {
    id: testCase
    name: "PagedSheet"
    width: 800
    height: 700
    visible: true
    when: windowShown

    // A page with a field whose text shows whether the page lived on while covered.
    Component {
        id: fieldPage
        Item {
            property alias field: input
            property real asked: 300
            implicitHeight: asked
            TextInput { id: input; objectName: "input"; width: 200; height: 30; activeFocusOnTab: true }
            TextInput { objectName: "second"; y: 40; width: 200; height: 30; activeFocusOnTab: true }
        }
    }

    // Stands where a sheet's route stands: it takes the value the sheet is closed with.
    Component {
        id: stageComponent
        Item {
            id: stage
            anchors.fill: parent
            property string kind: "bottomSheet"
            property var closedWith: undefined
            property int closes: 0
            function popPage(value) { closedWith = value; closes += 1; return true }
            property alias sheet: sheet
            SheetProvider {
                anchors.fill: parent
                sheetType: stage.kind
                PagedSheet { id: sheet; anchors.fill: parent; initialPage: fieldPage }
            }
        }
    }
    // An item outside the sheet that can take the focus.
    TextInput { id: outsideField; x: 0; y: 0; width: 10; height: 10; activeFocusOnTab: true }

    function makeStage(kind) {
        const stage = createTemporaryObject(stageComponent, testCase, { kind: kind })
        tryVerify(() => stage.sheet.currentPage !== null)
        return stage
    }

    function test_bottom_sheet_follows_the_page_and_keeps_covered_pages() {
        const stage = makeStage("bottomSheet")
        const sheet = stage.sheet
        compare(sheet.surface.width, testCase.width)
        compare(sheet.surface.topLeftRadius, 28)
        tryCompare(sheet.surface, "height", 300)
        compare(sheet.surface.y, testCase.height - 300)

        const first = sheet.currentPage
        first.field.text = "typed"
        testCase.result = "unsettled"
        sheet.openPage(fieldPage, { asked: 500 }).then(value => testCase.result = value)
        tryVerify(() => !sheet.navigator.busy)
        compare(sheet.depth, 2)
        verify(sheet.canPop)
        tryCompare(sheet.surface, "height", 500)
        // A page asking more than there is gets the whole height.
        sheet.currentPage.asked = 2000
        tryCompare(sheet.surface, "height", testCase.height)

        verify(sheet.closePage("done"))
        tryCompare(testCase, "result", "done", Press.patience, "the opener hears the page's value")
        tryVerify(() => !sheet.navigator.busy)
        compare(sheet.currentPage, first)
        compare(first.field.text, "typed", "the covered page lived on")
        tryCompare(sheet.surface, "height", 300)
        verify(!sheet.closePage("x"), "the first page stays")
        compare(stage.closes, 0)
    }
    property var result: undefined

    function test_side_sheet_width_back_outside_tap_and_nested_pop() {
        const stage = makeStage("sideSheet")
        const sheet = stage.sheet
        compare(sheet.surface.width, 400)
        compare(sheet.surface.x, testCase.width - 400)
        compare(sheet.surface.height, testCase.height)
        compare(sheet.surface.topLeftRadius, 0)

        const taps = signalSpy.createObject(testCase, { target: sheet, signalName: "outsideTapped" })
        Press.press(testCase, sheet, { x: 100, y: 100 })
        compare(taps.count, 1, "beside the pages")
        Press.press(testCase, sheet, { x: testCase.width - 10, y: testCase.height - 10 })
        compare(taps.count, 1, "on the surface")

        // Back: the top page first, then the sheet.
        sheet.openPage(fieldPage)
        tryVerify(() => sheet.depth === 2 && !sheet.navigator.busy)
        sheet.forceActiveFocus()
        keyClick(Qt.Key_Escape)
        tryVerify(() => sheet.depth === 1 && !sheet.navigator.busy)
        compare(stage.closes, 0)
        keyClick(Qt.Key_Escape)
        compare(stage.closes, 1)
        compare(stage.closedWith, null)

        // safeNestedPop from a deeper page closes the whole sheet with the value.
        sheet.openPage(fieldPage)
        tryVerify(() => sheet.depth === 2 && !sheet.navigator.busy)
        verify(ContextShortcuts.safeNestedPop(sheet.currentPage.field, "saved"))
        compare(stage.closes, 2)
        compare(stage.closedWith, "saved")

        // A back handler of the sheet's owner decides instead.
        let asked = 0
        sheet.onBack = () => { asked += 1 }
        sheet.forceActiveFocus()
        keyClick(Qt.Key_Escape)
        compare(asked, 1)
        keyClick(Qt.Key_Back)
        compare(asked, 2, "the back key is a back request too")
        compare(sheet.depth, 2)
        compare(stage.closes, 2)
    }

    function test_tab_keeps_the_focus_on_the_current_page() {
        const stage = makeStage("sideSheet")
        const sheet = stage.sheet
        const page = sheet.currentPage
        page.field.forceActiveFocus()
        const seen = []
        for (let i = 0; i < 5; ++i) {
            keyClick(Qt.Key_Tab)
            seen.push(testCase.Window.activeFocusItem.objectName)
        }
        compare(seen, ["second", "input", "second", "input", "second"])
        keyClick(Qt.Key_Backtab)
        compare(testCase.Window.activeFocusItem.objectName, "input")
        verify(!outsideField.activeFocus)
    }

    function test_pages_fade_and_slide() {
        const stage = makeStage("sideSheet")
        const sheet = stage.sheet
        const coveredHolder = sheet.navigator.currentItem
        sheet.openPage(fieldPage)
        const enteringHolder = sheet.navigator.currentItem
        // Part-way: the covered page has mostly faded (ease-out) while the new one has barely
        // appeared (ease-in), and it is still sliding in from the right.
        tryVerify(() => coveredHolder.cover > 0.4 && coveredHolder.cover < 0.7, Press.patience)
        const move = enteringHolder.children[0]
        verify(move.opacity < 0.1, "entering opacity " + move.opacity)
        verify(coveredHolder.children[0].coverOpacity < 0.06, "covered opacity " + coveredHolder.children[0].coverOpacity)
        tryVerify(() => !sheet.navigator.busy)
        compare(enteringHolder.enter, 1)
        compare(enteringHolder.children[0].opacity, 1)
        compare(coveredHolder.cover, 1)
    }

    function test_through_showSheet_the_value_reaches_the_caller() {
        testCase.sheetValue = undefined
        Sheets.showSheet(testCase, sheetContent, { maxWidth: Number.MAX_VALUE, isScrollControlled: true,
                                                    backgroundColor: "transparent" }).then(v => testCase.sheetValue = v)
        let sheet = null
        tryVerify(() => (sheet = findSheet(testCase.parent)) !== null && sheet.currentPage !== null)
        compare(sheet.sheetType, "sideSheet")
        compare(sheet.surface.width, 400)
        verify(ContextShortcuts.safeNestedPop(sheet.currentPage, 42))
        tryCompare(testCase, "sheetValue", 42)
    }
    property var sheetValue: undefined
    Component { id: sheetContent; PagedSheet { initialPage: fieldPage } }
    Component { id: signalSpy; SignalSpy {} }

    function findSheet(item) {
        if (!item)
            return null
        if (item.pagedSheet === true)
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = findSheet(item.children[i])
            if (found)
                return found
        }
        return null
    }
}
