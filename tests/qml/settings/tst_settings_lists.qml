import QtQuick
import QtTest
import Quenzit
import "../press.js" as Press

TestCase {
    id: testCase
    name: "SettingsLists"
    width: 800
    height: 900
    visible: true
    when: windowShown

    Component { id: hostComponent; DialogHost { anchors.fill: parent; z: 10 } }
    Component { id: rulesComponent; AddedRulesView { anchors.fill: parent } }
    Component { id: scriptsComponent; ScriptsView { anchors.fill: parent } }
    Component { id: scriptsPage; ScriptsView {} }
    Component {
        id: outerNavigator
        BaseNavigator { anchors.fill: parent; viewWidth: 800; initialItem: Item {} }
    }

    property var host: null

    function init() {
        host = createTemporaryObject(hostComponent, testCase)
    }

    // Presses `target` (an item, or a function that looks it up, again at each look: the rows are
    // built anew when their list is delivered again) once it can take the press (press.js: bar
    // actions move when the selection shows or hides them, a page above it may still slide out);
    // the caller waits for what the press causes.
    function tap(target, what) {
        Press.press(testCase, target, { what: what })
    }

    function typeInto(field, text) {
        field.forceActiveFocus()
        field.selectAll()
        keyClick(Qt.Key_Backspace)
        for (const c of text)
            keyClick(c)
    }

    // A fresh added-rules screen over an emptied global list.
    function makeRules() {
        const view = createTemporaryObject(rulesComponent, testCase, { host: host, containerHandle: OverrideFixture.handle })
        tryVerify(() => view.controller.loaded)
        if (view.controller.count > 0) {
            view.controller.selectAll()
            view.controller.deleteSelected()
        }
        tryCompare(view.controller, "count", 0)
        return view
    }

    function addRule(view, content, target) {
        tap(findChild(view, "addButton"))
        tryVerify(() => host.topDialog !== null)
        typeInto(host.topDialog.contentField, content)
        if (target !== undefined)
            typeInto(host.topDialog.targetField, target)
        tap(findChild(host.topDialog, "confirmButton"))
        tryVerify(() => host.topDialog === null)
    }

    function rowItem(view, index) {
        const slot = view.ruleList.rowAt(index)
        return slot ? findChild(slot, "ruleItem") : null
    }

    // Waits until the list shows the global rules as stored. Reading them waits for the database,
    // and with it for its answers to the writes before: the answer to an earlier write can come
    // back after a later one was shown, and would change the rows under a press.
    function settleRules(view) {
        const stored = String(OverrideFixture.storedGlobalRules())
        const shown = () => {
            const contents = []
            for (let i = 0; i < view.controller.count; ++i) {
                const row = rowItem(view, i)
                contents.push(row ? row.content : null)
            }
            return String(contents)
        }
        tryVerify(() => shown() === stored, Press.patience, "the list shows the stored rules " + stored)
    }

    function test_bar_follows_the_selection_and_back_clears_it_first() {
        const view = makeRules()
        verify(findChild(view, "emptyRules").visible)
        verify(findChild(view, "addButton").visible)
        verify(!findChild(view, "deleteButton").visible)
        verify(!findChild(view, "selectAllButton").visible)
        compare(findChild(view, "emptyRules").label, "No Rule yet")

        addRule(view, "one.test")
        addRule(view, "two.test")
        tryCompare(view.controller, "count", 2)
        settleRules(view)
        compare(rowItem(view, 0).content, "two.test", "an added rule stands first")
        tap(() => findChild(rowItem(view, 0), "rowCheckBox"))
        verify(findChild(view, "deleteButton").visible)
        verify(findChild(view, "selectAllButton").visible)
        verify(!findChild(view, "addButton").visible)
        tap(findChild(view, "selectAllButton"))
        compare(view.controller.selection.length, 2)
        tap(findChild(view, "selectAllButton"))
        compare(view.controller.selection.length, 0)
        verify(findChild(view, "addButton").visible)

        tap(() => findChild(rowItem(view, 1), "rowCheckBox"))
        let popped = false
        view.askPop().then(answer => popped = answer)
        tryCompare(view.controller, "selecting", false)
        wait(20)
        verify(!popped, "the first back only clears")
        view.askPop().then(answer => popped = answer)
        tryVerify(() => popped === true)
    }

    function test_positions_and_invalid_marks() {
        const view = makeRules()
        addRule(view, "a.test", "direct")
        tryCompare(view.controller, "count", 1)
        compare(rowItem(view, 0).row.position, "startAndEnd")
        addRule(view, "b.test", "Reject")
        addRule(view, "c.test", "match")
        addRule(view, "d.test", "MyGroup")
        tryCompare(view.controller, "count", 4)
        settleRules(view)
        compare(rowItem(view, 0).row.position, "start")
        compare(rowItem(view, 1).row.position, "middle")
        compare(rowItem(view, 3).row.position, "end")
        const invalid = rowItem(view, 0)
        verify(invalid.invalid)
        verify(findChild(invalid, "invalidInfo").visible)
        compare(findChild(invalid, "invalidInfo").button.iconSize, Theme.ap(16), "the rule row's info mark is the small one")
        compare(invalid.invalidText, "MyGroup is an invalid policy")
        for (let i = 1; i < 4; ++i) {
            verify(!rowItem(view, i).invalid, rowItem(view, i).target)
            verify(!findChild(rowItem(view, i), "invalidInfo").visible)
        }
        tap(() => findChild(rowItem(view, 0), "invalidInfo").button)
        tryVerify(() => host.topDialog !== null)
        compare(host.topDialog.message, "MyGroup is an invalid policy")
        host.dismissTop()
        tryVerify(() => host.topDialog === null)
    }

    function test_delete_confirmation_and_two_instances() {
        const view = makeRules()
        for (const name of ["a.test", "b.test", "c.test", "d.test"])
            addRule(view, name)
        tryCompare(view.controller, "count", 4)
        settleRules(view)
        const other = OverrideFixture.handle.ruleList()
        other.allowMatchTarget = true
        tryCompare(other, "count", 4)
        for (let i = 0; i < 3; ++i)
            tap(() => findChild(rowItem(view, i), "rowCheckBox"))
        compare(other.selection.length, 0, "two screens never share a selection")

        tap(findChild(view, "deleteButton"))
        tryVerify(() => host.topDialog !== null)
        host.dismissTop()
        tryVerify(() => host.topDialog === null)
        compare(view.controller.count, 4)
        compare(view.controller.selection.length, 3)

        tap(findChild(view, "deleteButton"))
        tryVerify(() => host.topDialog !== null)
        tap(findChild(host.topDialog, "confirmButton"))
        tryCompare(view.controller, "count", 1)
        verify(!view.controller.selecting)
        compare(rowItem(view, 0).content, "a.test")
    }

    function test_dragged_and_edited_rules_keep_their_places_after_reading_again() {
        const view = makeRules()
        for (const name of ["c.test", "b.test", "a.test"])
            addRule(view, name)
        tryCompare(view.controller, "count", 3)
        settleRules(view)
        // Lift the first row with a long press and drop it below the last one.
        const list = view.ruleList
        const rowHeight = list.rowHeight
        Press.ready(testCase, () => rowItem(view, 0), "the first row")
        mousePress(list, 40, rowHeight / 2)
        tryVerify(() => list.dragging, Press.patience, "a long press lifts the row")
        for (let step = 1; step <= 6; ++step)
            mouseMove(list, 40, rowHeight / 2 + step * rowHeight * 0.45, -1, Qt.LeftButton)
        mouseRelease(list, 40, rowHeight / 2 + 6 * rowHeight * 0.45)
        tryVerify(() => rowItem(view, 2).content === "a.test")
        compare(host.topDialog, null, "the drop opens nothing")

        // Just after a drop a tap on a row is taken for the end of the drag, and opens nothing.
        tap(() => list._tapAllowed() ? rowItem(view, 1)?.row.card : null, "a row that takes a tap")
        tryVerify(() => host.topDialog !== null)
        typeInto(host.topDialog.contentField, "c2.test")
        keyClick(Qt.Key_Return)
        tryVerify(() => host.topDialog === null)
        tryVerify(() => String(OverrideFixture.storedGlobalRules()) === String(["b.test", "c2.test", "a.test"]),
                  Press.patience, "the stored order")

        // A second screen reads the list again.
        view.destroy()
        wait(0) // the first screen goes
        const again = createTemporaryObject(rulesComponent, testCase, { host: host, containerHandle: OverrideFixture.handle })
        tryCompare(again.controller, "count", 3)
        compare([0, 1, 2].map(i => rowItem(again, i).content), ["b.test", "c2.test", "a.test"])
    }

    // The rows are rebuilt when the scripts change: the row is looked up again at each look.
    function tapScriptRow(view, index) {
        tap(() => findChild(view, "scriptRow" + index), "script row " + index)
    }

    function scriptsView() {
        const view = createTemporaryObject(scriptsComponent, testCase, {
            host: host, containerHandle: OverrideFixture.handle, homeDir: OverrideFixture.home })
        waitForRendering(view)
        // Whatever an earlier test left, once the list has loaded.
        tryVerify(() => {
            for (const script of view.controller.scripts)
                view.controller.deleteScript(script.id)
            return view.controller.scripts.length === 0
        })
        tryVerify(() => findChild(view, "emptyScripts").visible)
        return view
    }

    function saveNamed(view, name, body) {
        tap(findChild(view, "addButton"))
        tryVerify(() => view.editor !== null)
        const editor = view.editor
        editor.titleField.text = name
        editor.codeView.editor.text = body
        view.handleEditorSave(name, body)
        tryVerify(() => view.editor === null && !view.navigator.busy)
    }

    function test_new_script_opens_the_template_and_leaving_untouched_stores_nothing() {
        const view = scriptsView()
        verify(findChild(view, "emptyScripts").visible)
        verify(findChild(view, "addButton").visible)
        verify(!findChild(view, "editButton").visible)
        tap(findChild(view, "addButton"))
        tryVerify(() => view.editor !== null)
        compare(view.editor.titleField.text, "")
        compare(view.editor.text, "const main = (config) => {\n  return config;\n}")
        view.navigator.maybePop()
        tryVerify(() => view.editor === null)
        compare(host.topDialog, null)
        compare(view.controller.scripts.length, 0)
    }

    function test_naming_a_new_script_and_refusing_taken_names() {
        const view = scriptsView()
        saveNamed(view, "alpha", "const main = c => c;")
        tryVerify(() => view.controller.scripts.length === 1)

        tap(findChild(view, "addButton"))
        tryVerify(() => view.editor !== null)
        view.handleEditorSave("", "const main = c => 1;")
        tryVerify(() => host.topDialog !== null)
        const ask = host.topDialog
        compare(ask.title, "Save")
        typeInto(ask.field, "alpha")
        compare(findChild(ask, "errorText").text, "Current Name already exists")
        typeInto(ask.field, "beta")
        compare(findChild(ask, "errorText").text, "")
        keyClick(Qt.Key_Return)
        tryVerify(() => view.editor === null)
        tryVerify(() => view.controller.scripts.length === 2)

        // Renaming alpha to beta: refused, the name stays, the file already holds the new body.
        const alpha = view.controller.scripts.find(s => s.label === "alpha")
        view.controller.toggleSelected(alpha.id)
        tap(findChild(view, "editButton"))
        tryVerify(() => view.editor !== null)
        view.handleEditorSave("beta", "const main = c => 2;")
        tryVerify(() => host.topDialog !== null)
        compare(host.topDialog.message, "Current Name already exists")
        host.dismissTop()
        tryVerify(() => host.topDialog === null)
        verify(view.editor !== null, "the editor stays open")
        compare(view.controller.scripts.find(s => s.id === alpha.id).label, "alpha")
        compare(OverrideFixture.readFile("scripts/" + alpha.id + ".js"), "const main = c => 2;")

        // Its own name saves without the message.
        view.handleEditorSave("alpha", "const main = c => 3;")
        tryVerify(() => view.editor === null)
        compare(host.topDialog, null)
    }

    function test_leaving_the_editor_after_name_or_body_changes() {
        const view = scriptsView()
        saveNamed(view, "gamma", "const main = c => c;")
        tryVerify(() => view.controller.scripts.length === 1)
        const id = view.controller.scripts[0].id

        view.controller.toggleSelected(id)
        tryVerify(() => findChild(view, "editButton").visible && findChild(view, "editButton").enabled)
        tap(findChild(view, "editButton"))
        tryVerify(() => view.editor !== null)
        view.editor.titleField.text = "renamed"
        view.navigator.maybePop()
        tryVerify(() => view.editor === null)
        compare(host.topDialog, null, "a name-only change closes unasked")
        compare(view.controller.scripts[0].label, "gamma")

        tap(findChild(view, "editButton"))
        tryVerify(() => view.editor !== null)
        view.editor.codeView.editor.text = "const main = c => 9;"
        view.navigator.maybePop()
        tryVerify(() => host.topDialog !== null)
        compare(host.topDialog.message, "Do you want to save the changes?")
        tap(findChild(host.topDialog, "cancelButton"))
        tryVerify(() => view.editor === null)
        compare(OverrideFixture.readFile("scripts/" + id + ".js"), "const main = c => c;")

        tap(findChild(view, "editButton"))
        tryVerify(() => view.editor !== null)
        view.editor.codeView.editor.text = "const main = c => 10;"
        view.navigator.maybePop()
        tryVerify(() => host.topDialog !== null)
        tap(findChild(host.topDialog, "confirmButton"))
        tryVerify(() => view.editor === null)
        compare(OverrideFixture.readFile("scripts/" + id + ".js"), "const main = c => 10;")
    }

    // Opened as its row opens it, a page over the navigator of the screens before it: back on
    // that navigator (Escape, Alt+Left, the mouse's back button) and the editor's own arrow reach
    // the editor first, which asks about unsaved text and then leaves the list.
    function test_back_from_outside_reaches_the_editor_first() {
        scriptsView() // empties the list
        const outer = createTemporaryObject(outerNavigator, testCase)
        Sheets.showExtend(outer.currentItem, scriptsPage, { forceFullPage: true, properties: {
            host: host, containerHandle: OverrideFixture.handle, homeDir: OverrideFixture.home } })
        tryVerify(() => outer.depth === 2 && !outer.busy)
        const view = findChild(outer.currentItem, "scriptsView")
        const leave = (how) => {
            tap(findChild(view, "addButton"))
            tryVerify(() => view.editor !== null && !view.navigator.busy)
            view.editor.codeView.editor.text = "const main = c => 1;"
            how()
            tryVerify(() => host.topDialog !== null)
            compare(host.topDialog.message, "Do you want to save the changes?")
            tap(findChild(host.topDialog, "cancelButton"))
            tryVerify(() => view.editor === null && !view.navigator.busy)
            compare(outer.depth, 2, "the list stays")
            compare(view.controller.scripts.length, 0)
        }
        leave(() => outer.maybePop())
        leave(() => {
            const arrow = findChild(view.editor, "appBarBack")
            tryVerify(() => arrow.visible, Press.patience, "the editor shows its back arrow")
            tap(arrow)
        })
        outer.maybePop()
        tryCompare(outer, "depth", 1)
    }

    // Opened from its row in the narrow layout, as an open container over the screens before it:
    // Escape and the back key from the editor reach the editor first, which asks about unsaved
    // text; untouched, it leaves at once; then the selection goes, then the list.
    Component {
        id: scriptsInContainer
        ScriptsView { host: testCase.host; containerHandle: OverrideFixture.handle; homeDir: OverrideFixture.home }
    }
    Component {
        id: scriptsRow
        BaseNavigator {
            anchors.fill: parent
            viewWidth: 400
            initialItem: Item {
                property alias container: container
                OpenContainer {
                    id: container
                    width: 400
                    height: 56
                    openBuilder: scriptsInContainer
                    Text { text: "Script" }
                }
            }
        }
    }
    function test_escape_and_back_from_the_editor_in_an_open_container_ask_first_data() {
        return [{ tag: "Escape", key: Qt.Key_Escape }, { tag: "back key", key: Qt.Key_Back }]
    }
    function test_escape_and_back_from_the_editor_in_an_open_container_ask_first(data) {
        scriptsView() // empties the list
        const outer = createTemporaryObject(scriptsRow, testCase)
        const row = outer.currentItem.container
        row.openContainer()
        tryVerify(() => row.route !== null && row.route.status === "completed")
        const view = row.route.page
        const typed = () => {
            tap(findChild(view, "addButton"))
            tryVerify(() => view.editor !== null && !view.navigator.busy)
            view.editor.codeView.editor.text = "const main = c => 1;"
            view.editor.codeView.editor.forceActiveFocus()
            keyClick(data.key)
            tryVerify(() => host.topDialog !== null)
            compare(host.topDialog.message, "Do you want to save the changes?")
            verify(view.editor !== null, "nothing leaves before the answer")
            compare(outer.depth, 2)
        }
        typed()
        tap(findChild(host.topDialog, "cancelButton"))
        tryVerify(() => view.editor === null && !view.navigator.busy)
        compare(view.controller.scripts.length, 0, "dropped, nothing stored")
        compare(outer.depth, 2, "the list stays")

        typed()
        tap(findChild(host.topDialog, "confirmButton"))
        tryVerify(() => host.topDialog !== null && host.topDialog.field !== undefined)
        typeInto(host.topDialog.field, "kept")
        keyClick(Qt.Key_Return)
        tryVerify(() => view.editor === null && !view.navigator.busy)
        tryVerify(() => view.controller.scripts.length === 1)
        const id = view.controller.scripts[0].id
        compare(OverrideFixture.readFile("scripts/" + id + ".js"), "const main = c => 1;")

        // Untouched, the editor of the stored script leaves at once; the selection goes next,
        // the list last.
        view.controller.toggleSelected(id)
        tap(findChild(view, "editButton"))
        tryVerify(() => view.editor !== null && !view.navigator.busy)
        view.editor.codeView.editor.forceActiveFocus()
        keyClick(data.key)
        tryVerify(() => view.editor === null)
        compare(host.topDialog, null)
        tryVerify(() => !view.navigator.busy)
        row.route.forceActiveFocus()
        keyClick(data.key)
        tryCompare(view.controller, "selected", "")
        compare(outer.depth, 2)
        keyClick(data.key)
        tryCompare(outer, "depth", 1)
        tryCompare(row, "route", null)
    }

    function test_deleting_the_selected_script_and_toggling_the_row() {
        const view = scriptsView()
        saveNamed(view, "delta", "x")
        tryVerify(() => view.controller.scripts.length === 1)
        const id = view.controller.scripts[0].id
        tapScriptRow(view, 0)
        tryCompare(view.controller, "selected", id)
        tapScriptRow(view, 0)
        tryCompare(view.controller, "selected", "", 5000, "tapping the selected row clears it")
        tapScriptRow(view, 0)
        tap(findChild(view, "deleteButton"))
        tryVerify(() => host.topDialog !== null)
        compare(host.topDialog.message, "Are you sure you want to delete the current Script?")
        tap(findChild(host.topDialog, "confirmButton"))
        tryVerify(() => view.controller.scripts.length === 0)
        compare(OverrideFixture.readFile("scripts/" + id + ".js") ?? null, null, "the body file is gone")
        verify(findChild(view, "addButton").visible)
    }
}
