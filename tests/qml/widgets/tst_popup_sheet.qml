import QtQuick
import QtQuick.Controls
import QtTest
import Quenzit
import "../press.js" as Press

TestCase {
    id: testCase
    name: "PopupAndSheets"
    width: 800
    height: 600
    when: windowShown
    visible: true

    property var log: []

    Component {
        id: boxComponent
        Item {
            anchors.fill: parent
            property alias box: box
            CommonPopupBox {
                id: box
                x: 760
                y: 500
                width: 48
                height: 48
                popup: CommonPopupMenu {
                    items: [
                        { label: "Run", onPressed: () => testCase.log = testCase.log.concat(["run:" + box.isOpen]) },
                        { label: "More", subItems: [{ label: "Inner", onPressed: () => {} }] },
                        { label: "Off" },
                        { label: "Drop", danger: true, onPressed: () => {} }
                    ]
                }
            }
        }
    }
    Component {
        id: navigatorComponent
        BaseNavigator {
            anchors.fill: parent
            initialItem: Item { objectName: "home" }
        }
    }
    Component {
        id: sheetContent
        AdaptiveSheetScaffold {
            objectName: "sheetContent"
            title: "Sheet"
        }
    }
    Component {
        id: sheetWithActions
        AdaptiveSheetScaffold {
            title: "Sheet"
            actions: [{ icon: "save", onPressed: () => {} }]
        }
    }
    Component {
        id: markedContent
        AdaptiveSheetScaffold {
            objectName: "marked"
            title: "Marked"
            property string mark: "kept"
            Component.onDestruction: testCase.log = testCase.log.concat([mark])
        }
    }
    Component {
        id: pagedContent
        PagedSheet {
            objectName: "pagedSheet"
            initialPage: Component { Item { implicitHeight: 300 } }
        }
    }
    Component { id: plainPage; Item {} }
    Component {
        id: lonePage
        AdaptiveSheetScaffold { width: 300; height: 300; title: "Alone" }
    }

    function init() { log = [] }

    function entriesOf(route) {
        return findChild(route.popupItem, "mainList")
    }

    function test_popup_placement_entries_and_closing() {
        const holder = createTemporaryObject(boxComponent, testCase)
        const box = holder.box
        box.open()
        const route = box.route
        verify(route)
        tryCompare(route.popupItem, "opacity", 1)
        const popup = findChild(route, "popupHolder")
        // Near the right and bottom edges: 16 kept.
        tryCompare(popup, "x", testCase.width - 16 - popup.width)
        tryCompare(popup, "y", testCase.height - 16 - popup.height)
        const list = entriesOf(route)
        // Entries 0..3 with dividers after all but the last; the disabled one is inert.
        const off = list.children[2]
        verify(!off.enabled)
        // The sub-menu keeps the popup open and its back returns to the main list.
        list.children[1].clicked()
        verify(route.popupItem.entryList.inSubMenu)
        verify(box.isOpen)
        findChild(route.popupItem, "subMenuBack").clicked()
        verify(!route.popupItem.entryList.inSubMenu)
        // An action runs after the popup started closing.
        list.children[0].clicked()
        compare(log.length, 1)
        verify(route.closing)
        tryCompare(box, "isOpen", false)
    }

    function test_popup_follows_its_box_and_escape_closes() {
        const holder = createTemporaryObject(boxComponent, testCase)
        const box = holder.box
        box.x = 100
        box.y = 100
        box.open()
        const popup = findChild(box.route, "popupHolder")
        // Near the left edge: never below 0.
        tryCompare(popup, "x", 0)
        box.x = 400
        tryCompare(popup, "x", 400 + 48 - popup.width)
        keyClick(Qt.Key_Escape)
        tryCompare(box, "isOpen", false)
    }

    function test_side_sheet_at_desktop_width_settles_null_on_barrier() {
        const navigator = createTemporaryObject(navigatorComponent, testCase)
        let settled = "pending"
        Sheets.showSheet(navigator, sheetContent).then(value => settled = value)
        const content = findChild(testCase, "sheetContent")
        verify(content)
        compare(content.presentation, "sideSheet")
        const surface = findChild(testCase, "sheetSurface")
        compare(surface.width, 360)
        tryCompare(surface, "x", testCase.width - 360)
        // No actions: the close button ends the header and there is no leading button.
        verify(findChild(content, "sheetClose"))
        Press.press(testCase, () => findChild(testCase, "sheetBarrier"), { x: 50, y: 50 })
        tryVerify(() => settled === null)
    }

    function test_escape_and_the_back_key_close_a_sheet_data() {
        return [{ tag: "Escape", key: Qt.Key_Escape }, { tag: "back key", key: Qt.Key_Back }]
    }
    function test_escape_and_the_back_key_close_a_sheet(data) {
        const navigator = createTemporaryObject(navigatorComponent, testCase)
        let settled = "pending"
        Sheets.showSheet(navigator, sheetContent).then(value => settled = value)
        verify(findChild(testCase, "sheetContent"))
        keyClick(data.key)
        tryVerify(() => settled === null)
    }

    function test_close_leads_when_actions_and_extend_can_force_a_page() {
        const navigator = createTemporaryObject(navigatorComponent, testCase)
        let settled = "pending"
        Sheets.showExtend(navigator, sheetWithActions, { blur: false }).then(value => settled = value)
        const leading = findChild(testCase, "sheetLeading")
        verify(leading.active)
        ContextShortcuts.safeNestedPop(leading.item, 7)
        tryCompare(testCase, "log", [])
        tryVerify(() => settled === 7)
        Sheets.showExtend(navigator, sheetContent, { forceFullPage: true })
        tryCompare(navigator, "depth", 2)
        compare(findChild(navigator.currentItem, "sheetContent").presentation, "page")
        const page = createTemporaryObject(lonePage, testCase)
        compare(page.presentation, "page")
        verify(!findChild(page, "sheetLeading").active)
    }

    // What Sheets makes belongs to an object that lives (the navigator that made the page, the
    // sheet's route): it goes once closed and still reads its own properties as it goes, even if
    // the collector runs between its close and its end.
    function test_what_sheets_make_keeps_its_properties_to_its_end_data() {
        return [
            { tag: "page", open: navigator => Sheets.showExtend(navigator, markedContent, { forceFullPage: true }),
              close: navigator => {
                  navigator.currentItem.StackView.removed.connect(() => gc())
                  navigator.popPage()
              } },
            { tag: "side sheet", open: navigator => Sheets.showModalSideSheet(navigator, markedContent, {}),
              close: () => ContextShortcuts.safeNestedPop(findChild(testCase, "marked"), null) }
        ]
    }
    function test_what_sheets_make_keeps_its_properties_to_its_end(data) {
        const navigator = createTemporaryObject(navigatorComponent, testCase)
        let settled = "pending"
        data.open(navigator).then(value => {
            gc()
            settled = value
        })
        tryVerify(() => findChild(testCase, "marked") !== null && !navigator.busy)
        data.close(navigator)
        tryVerify(() => settled !== "pending" && log.length > 0)
        gc()
        tryCompare(testCase, "log", ["kept"])
    }

    // A sheet of pages closed, then the page under it left and the window resized: nothing above
    // it calls into the sheet gone.
    function test_a_closed_sheet_of_pages_leaves_its_ancestors_alone() {
        failOnWarning(/TypeError|Cannot find member/)
        const navigator = createTemporaryObject(navigatorComponent, testCase)
        navigator.pushPage(plainPage)
        tryVerify(() => !navigator.busy && navigator.depth === 2)
        let settled = "pending"
        Sheets.showModalSideSheet(navigator.currentItem, pagedContent, {}).then(value => settled = value)
        tryVerify(() => findChild(testCase, "pagedSheet") !== null)
        ContextShortcuts.safeNestedPop(findChild(testCase, "pagedSheet"), null)
        tryVerify(() => settled !== "pending" && findChild(testCase, "pagedSheet") === null)
        navigator.popPage()
        tryVerify(() => !navigator.busy && navigator.depth === 1)
        navigator.parent = null
        navigator.parent = testCase
        compare(navigator.depth, 1)
    }
}
