import QtQuick
import QtTest
import Quenzit
import "../press.js" as Press

TestCase {
    id: testCase
    name: "OnDemandView"
    width: 800
    height: 800
    visible: true
    when: windowShown

    Component { id: sandboxComponent; SettingsSandbox {} }
    Component { id: hostComponent; DialogHost { anchors.fill: parent; z: 10 } }
    Component { id: viewComponent; OnDemandView { anchors.fill: parent } }

    property var sandbox: null
    property var host: null

    function init() {
        sandbox = createTemporaryObject(sandboxComponent, testCase)
        host = createTemporaryObject(hostComponent, testCase)
    }

    function open(entries) {
        if (entries !== undefined)
            sandbox.setExcludeSsids(entries)
        const view = createTemporaryObject(viewComponent, testCase, { registry: sandbox.registry, host: host })
        waitForRendering(view)
        return view
    }

    function child(item, name) {
        const found = findChild(item, name)
        verify(found, name)
        return found
    }

    function headerButtons(view) {
        const del = findChild(view, "deleteButton")
        return {
            add: findChild(view, "addButton"),
            selectAll: findChild(view, "selectAllButton"),
            deleteShown: del !== null && del.parent.visible
        }
    }

    // A row's area, pressed near its left end, or at its check box near its right end, once it can
    // take the press (press.js: the header's buttons change with the selection).
    function tapRow(view, index) {
        Press.press(testCase, () => findChild(view, "ssidArea" + index), { x: 20, what: "row " + index })
    }

    function tapCheckBox(view, index) {
        Press.press(testCase, () => findChild(view, "ssidArea" + index),
                    { x: area => area.width - 20, what: "row " + index })
    }

    function openDialog(view, entry) {
        view.handleAddOrUpdate(entry === undefined ? null : entry)
        tryVerify(() => host.topDialog !== null)
        return host.topDialog
    }

    function typeInto(dialog, text) {
        const field = dialog.field
        field.forceActiveFocus()
        field.selectAll()
        if (text.length === 0) {
            keyClick(Qt.Key_Delete)
            return
        }
        for (const c of text)
            keyClick(c)
    }

    function errorOf(dialog) {
        const error = findChild(dialog, "errorText")
        return error && error.visible ? error.text : ""
    }

    function test_editing_the_middle_entry_moves_it_last_and_unchanged_keeps_order() {
        const view = open(["A", "B", "C"])
        tapRow(view, 1)
        tryVerify(() => host.topDialog !== null)
        let dialog = host.topDialog
        compare(dialog.title, "Edit SSID")
        compare(dialog.field.text, "B")
        const stores = sandbox.excludeSsidsStores()
        Press.press(testCase, () => child(dialog, "submitButton"))
        tryVerify(() => host.topDialog === null)
        compare(sandbox.excludeSsids(), ["A", "B", "C"])
        compare(sandbox.excludeSsidsStores(), stores, "an unchanged entry stores nothing")

        dialog = openDialog(view, "B")
        typeInto(dialog, "X")
        keyClick(Qt.Key_Return)
        tryVerify(() => host.topDialog === null)
        // The dialog closes before the store reaches the settings on a busy machine.
        tryVerify(() => JSON.stringify(sandbox.excludeSsids()) === JSON.stringify(["A", "C", "X"]))
        compare(sandbox.excludeSsids(), ["A", "C", "X"])
        compare(view.pageState.entries, ["A", "C", "X"])
    }

    function test_dialog_messages_under_the_field() {
        const view = open(["Home"])
        Press.press(testCase, () => child(view, "addButton"))
        tryVerify(() => host.topDialog !== null)
        const dialog = host.topDialog
        compare(dialog.title, "Add SSID")
        const cases = [
            { text: "Home", error: "Current SSID already exists" },
            { text: "", error: "SSID cannot be empty" },
            { text: "home", error: "" },
        ]
        for (const c of cases) {
            typeInto(dialog, c.text)
            compare(errorOf(dialog), c.error, JSON.stringify(c.text))
        }
        typeInto(dialog, "Home")
        keyClick(Qt.Key_Return)
        wait(50)
        verify(host.topDialog === dialog, "a listed name keeps the dialog open")
        compare(sandbox.excludeSsids(), ["Home"])

        typeInto(dialog, "   ")
        compare(errorOf(dialog), "")
        Press.press(testCase, () => child(dialog, "submitButton"))
        tryVerify(() => host.topDialog === null)
        tryVerify(() => JSON.stringify(sandbox.excludeSsids()) === JSON.stringify(["Home", "   "]), 5000,
                  "blanks only are a name")
    }

    function test_thirty_two_characters_at_most() {
        const view = open([])
        const dialog = openDialog(view, null)
        typeInto(dialog, "abcdefghijklmnopqrstuvwxyz0123456")
        compare(dialog.field.text.length, 32)
        compare(dialog.field.text, "abcdefghijklmnopqrstuvwxyz012345")
        keyClick(Qt.Key_Return)
        tryVerify(() => host.topDialog === null)
        tryVerify(() => sandbox.excludeSsids().length === 1)
        compare(sandbox.excludeSsids(), ["abcdefghijklmnopqrstuvwxyz012345"])
    }

    function test_cancel_and_dismissal_change_nothing() {
        const view = open(["A"])
        const stores = sandbox.excludeSsidsStores()
        let dialog = openDialog(view, "A")
        typeInto(dialog, "Q")
        Press.press(testCase, () => child(dialog, "cancelButton"))
        tryVerify(() => host.topDialog === null)
        dialog = openDialog(view, null)
        typeInto(dialog, "Q")
        host.dismissTop()
        tryVerify(() => host.topDialog === null)
        compare(sandbox.excludeSsids(), ["A"])
        compare(sandbox.excludeSsidsStores(), stores)
    }

    function test_dragging_the_first_below_the_third() {
        const view = open(["A", "B", "C"])
        const first = Press.ready(testCase, () => child(view, "ssidArea0"), "the first row")
        const third = child(view, "ssidArea2")
        const below = third.mapToItem(first, 20, third.height - 2)
        mousePress(first, 20, first.height / 2)
        tryVerify(() => view.list.dragIndex === 0, Press.patience, "a long press starts the drag")
        mouseMove(first, 20, below.y / 2, -1, Qt.LeftButton)
        mouseMove(first, 20, below.y, -1, Qt.LeftButton)
        mouseRelease(first, 20, below.y)
        tryVerify(() => sandbox.excludeSsids().join() === "B,C,A")
    }

    function test_select_all_toggles_and_the_header_follows() {
        const view = open(["A", "B", "C"])
        verify(headerButtons(view).add !== null)
        verify(!headerButtons(view).deleteShown)

        tapCheckBox(view, 1)
        compare(view.pageState.selection, ["B"])
        verify(headerButtons(view).selectAll !== null, "a selection shows Select all")
        verify(headerButtons(view).deleteShown)

        // While selecting, a row tap toggles instead of opening the dialog.
        tapRow(view, 0)
        compare(view.pageState.selection, ["A", "B"])
        compare(host.topDialog, null)

        Press.press(testCase, headerButtons(view).selectAll)
        compare(view.pageState.selection, ["A", "B", "C"])
        Press.press(testCase, headerButtons(view).selectAll)
        compare(view.pageState.selection, [])
        verify(headerButtons(view).add !== null, "Add again with nothing selected")
        verify(!headerButtons(view).deleteShown)
    }

    function test_delete_removes_at_once_and_empty_list_shows_the_empty_state() {
        const view = open(["A", "B", "C"])
        verify(!child(view, "ssidsEmpty").visible)
        tapCheckBox(view, 0)
        tapCheckBox(view, 2)
        compare(view.pageState.selection, ["A", "C"])
        Press.press(testCase, () => findChild(view, "deleteButton"))
        compare(host.topDialog, null, "no confirmation")
        compare(sandbox.excludeSsids(), ["B"])
        compare(view.pageState.selection, [])

        tapCheckBox(view, 0)
        Press.press(testCase, () => findChild(view, "deleteButton"))
        compare(sandbox.excludeSsids(), [])
        const empty = child(view, "ssidsEmpty")
        verify(empty.visible)
        compare(empty.label, "SSIDs is empty")
    }

    function test_reopening_starts_with_an_empty_selection() {
        let view = open(["A", "B"])
        tapCheckBox(view, 0)
        compare(view.pageState.selection, ["A"])
        const key = view.pageState.selectionKey
        view.destroy()
        wait(0)
        view = open()
        verify(view.pageState.selectionKey !== key)
        compare(view.pageState.selection, [])
        verify(findChild(view, "addButton") !== null)
    }

    Component { id: narrowComponent; Item { width: 200; height: 600 } }

    function test_a_long_name_is_cut_to_two_lines() {
        const name = "A-long-network-name-to-cut-here!"
        compare(name.length, 32)
        sandbox.setExcludeSsids([name, "Short"])
        const frame = createTemporaryObject(narrowComponent, testCase)
        const view = createTemporaryObject(viewComponent, frame, { registry: sandbox.registry, host: host })
        waitForRendering(view)
        const title = child(view, "ssid0").row.titleItem
        compare(title.text, name, "the whole name stays the tooltip's text")
        compare(title.lineCount, 2)
        verify(title.truncated)
        compare(title.toolTip.text, name)
        verify(!child(view, "ssid1").row.titleItem.truncated)
    }
}
