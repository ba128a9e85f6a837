import QtQuick
import QtTest
import Quenzit
import "../press.js" as Press

TestCase {
    id: testCase
    name: "CustomRules"
    width: 1000
    height: 800
    visible: true
    when: windowShown

    Component { id: hostComponent; DialogHost { anchors.fill: parent; z: 10 } }
    Component { id: pageComponent; CustomRulesPage { anchors.fill: parent } }
    property Item bottomSheet: null
    Component { id: sheetComponent; AddOrEditRuleSheet { Component.onCompleted: testCase.bottomSheet = this } }

    // The parsed configuration of the test profiles: a proxy, a group of its own, a sub-rule and
    // a rule set.
    readonly property string fullConfig: JSON.stringify({
        "proxies": [{ "name": "hk", "type": "ss" }],
        "proxy-groups": [{ "name": "Auto", "type": "url-test", "proxies": ["hk"] }],
        "rules": [],
        "rule-providers": { "ads": {} },
        "sub-rules": { "sub-a": ["MATCH,DIRECT"] }
    })
    readonly property string bareConfig: JSON.stringify({ "proxies": [], "proxy-groups": [], "rules": [] })

    property var host: null

    property var pages: []

    function waitFor(condition, what) {
        tryVerify(condition, Press.patience, what)
    }

    // Dialogs stand above the sheets, which open over the whole window.
    function init() {
        host = createTemporaryObject(hostComponent, testCase.parent, { z: 2000 })
    }

    // A sheet a failed test left open would cover the next test's page.
    function cleanup() {
        for (const page of pages) {
            if (page && page.editorSheet) {
                const sheet = page.editorSheet
                sheet.closeSheet()
                waitFor(() => page.editorSheet === null, "the editor sheet closed")
            }
        }
        pages = []
        if (bottomSheet && !bottomSheet.closed) {
            bottomSheet.closeSheet()
            // The route goes once it has slid out, and the sheet with it.
            waitFor(() => bottomSheet === null, "the bottom sheet closed")
        }
        bottomSheet = null
    }

    // The sheet stands still: slid in, its pages settled (press.js).
    function settle(sheet) {
        waitFor(() => Press.hindrance(sheet.pagedSheet.navigator.currentItem) === "", "the sheet settled")
    }

    // Presses `target` (an item, or a function that looks it up, again at each look, since a
    // delivery may rebuild it) once, as soon as it can take the press (press.js). The caller waits
    // for what the press causes.
    function tap(target) {
        Press.press(testCase, target)
    }

    // The first item below `item` for which `test` holds.
    function findWhere(item, test) {
        if (!item)
            return null
        if (test(item))
            return item
        const kids = item.children || []
        for (let i = 0; i < kids.length; ++i) {
            const found = findWhere(kids[i], test)
            if (found)
                return found
        }
        return null
    }

    function newProfile(config) {
        const id = CustomRulesFixture.newProfile("Custom")
        CustomRulesFixture.setConfig(id, config === undefined ? fullConfig : config)
        return id
    }

    function makePage(id) {
        // The seeded rules are written first (the database runs statements in order), so the page
        // never sees an earlier list come back while a test taps its rows.
        CustomRulesFixture.storedCustomRules(id)
        const page = createTemporaryObject(pageComponent, testCase,
                                           { host: host, containerHandle: CustomRulesFixture.handle, profileId: id })
        waitFor(() => page.controller.loaded, "the page loaded its rules")
        pages = pages.concat([page])
        return page
    }

    // The row the list shows at `index` (a recycled row waiting in the pool keeps its old name),
    // or null while there is none.
    function rowNow(page, index) {
        page.list.forceLayout()
        const found = page.list.itemAtIndex(index)
        return found ? findChild(found, "ruleItem") : null
    }
    function row(page, index) {
        let found = null
        waitFor(() => (found = rowNow(page, index)) !== null, "row " + index)
        return found
    }
    // The card of that row, looked up again at each look.
    function card(page, index) {
        return () => {
            const item = rowNow(page, index)
            return item ? item.row.card : null
        }
    }

    // Waits until the list shows the profile's custom rules as stored. Reading them waits for the
    // database, and with it for its answers to the writes before: the answer to an earlier write
    // can come back after a later one was shown, and would change the rows under a press.
    function settleList(page, id) {
        const stored = JSON.stringify(CustomRulesFixture.storedCustomRules(id))
        const shown = () => {
            const contents = []
            for (let i = 0; i < page.controller.count; ++i)
                contents.push(rowNow(page, i)?.content)
            return JSON.stringify(contents)
        }
        waitFor(() => shown() === stored, "the list shows " + stored)
    }

    function lines(id) { return CustomRulesFixture.customRules(id).map(rule => rule.line) }

    // Opens the editor for the row at `index`, or for a new rule; answers it once it has slid in.
    function openEditor(page, index) {
        tap(index === undefined ? () => findChild(page, "addButton") : card(page, index))
        waitFor(() => page.editorSheet !== null, "the editor opened")
        const sheet = page.editorSheet
        waitFor(() => sheet.editor !== null && sheet.editor.changed === false, "the editor ready")
        settle(sheet)
        return sheet
    }

    function sheetRow(sheet, name) {
        let found = null
        waitFor(() => (found = findChild(sheet.currentPage, name)) !== null, name)
        return found
    }
    // That row of the sheet's page, looked up again at each look.
    function rowOf(sheet, name) {
        return () => findChild(sheet.currentPage, name)
    }

    // Opens the selector page of `rowName`, which must be `pageName`; answers it once it has settled.
    function openSelector(sheet, rowName, pageName) {
        tap(rowOf(sheet, rowName))
        waitFor(() => sheet.depth === 2 && sheet.currentPage.objectName === pageName, pageName + " opened")
        settle(sheet)
        return sheet.currentPage
    }

    // Back on the editor page, settled.
    function backOnEditor(sheet) {
        waitFor(() => sheet.depth === 1, "back on the editor page")
        settle(sheet)
    }

    function choose(sheet, rowName, pageName, value) {
        const selector = openSelector(sheet, rowName, pageName)
        const at = selector.entries.findIndex(entry => entry.value === value)
        verify(at >= 0, value)
        selector.list.positionViewAtIndex(at, ListView.Contain)
        selector.list.forceLayout()
        tap(() => findChild(selector.list, "entry_" + value))
        backOnEditor(sheet)
    }

    function typeContent(sheet, text) {
        const field = findChild(sheetRow(sheet, "contentRow"), "contentField")
        field.forceActiveFocus()
        verify(field.activeFocus, "the content field has the focus")
        for (const c of text)
            keyClick(c)
    }

    function eraseContent(sheet, count) {
        const field = findChild(sheetRow(sheet, "contentRow"), "contentField")
        field.forceActiveFocus()
        for (let i = 0; i < count; ++i)
            keyClick(Qt.Key_Backspace)
    }

    function save(sheet) {
        tap(() => findWhere(findChild(sheet.currentPage, "sheetActions"), item => item.iconName === "check"))
    }

    function expectMessage(text) {
        waitFor(() => host.topDialog !== null, "a message")
        compare(findChild(host.topDialog, "messageText").text, text)
    }

    // Answers the dialog on top; the answer may open the next one at once.
    function answer(button) {
        const dialog = host.topDialog
        tap(() => findChild(dialog, button))
        waitFor(() => host.topDialog !== dialog, "the dialog answered")
    }

    // What Escape and a tap on the barrier do: the sheet's route is asked to dismiss.
    function backRequest(sheet) {
        let route = sheet
        while (route && typeof route.dismiss !== "function")
            route = route.parent
        verify(route, "the sheet's route")
        route.dismiss()
    }

    // ----- the list -----

    function test_list_selection_bar_and_deletion() {
        const id = newProfile()
        const page = makePage(id)
        verify(findChild(page, "emptyRules").visible)
        compare(findChild(page, "emptyRules").label, "Rule is empty")
        CustomRulesFixture.addCustomRule(id, "DOMAIN,one.test,DIRECT")
        settleList(page, id)
        compare(row(page, 0).row.position, "startAndEnd", "the only row rounds both ends")
        CustomRulesFixture.addCustomRule(id, "DOMAIN,two.test,DIRECT")
        settleList(page, id)
        compare(row(page, 0).row.position, "start")
        compare(row(page, 1).row.position, "end")

        verify(findChild(page, "addButton").visible)
        verify(!findChild(page, "selectAllButton").visible)
        tap(() => findChild(rowNow(page, 0), "rowCheckBox"))
        waitFor(() => page.controller.selecting)
        verify(findChild(page, "deleteButton").visible)
        verify(findChild(page, "selectAllButton").visible)
        verify(!findChild(page, "addButton").visible)

        // A tap on a row while selecting toggles it and opens nothing: the editor would have opened
        // in the same tap.
        tap(card(page, 1))
        waitFor(() => page.controller.selection.length === 2)
        compare(page.editorSheet, null)

        // Everything selected: Select all clears, Add comes back.
        tap(() => findChild(page, "selectAllButton"))
        waitFor(() => !page.controller.selecting)
        verify(findChild(page, "addButton").visible)

        tap(card(page, 0)) // outside selection a tap opens the editor
        waitFor(() => page.editorSheet !== null)
        page.editorSheet.closeSheet()
        waitFor(() => page.editorSheet === null)

        page.controller.selectAll()
        waitFor(() => page.controller.selecting)
        tap(() => findChild(page, "deleteButton"))
        expectMessage("Are you sure you want to delete the selected Rule?")
        answer("cancelButton")
        compare(page.controller.count, 2, "declining deletes nothing")
        verify(page.controller.selecting, "and keeps the selection")
        tap(() => findChild(page, "deleteButton"))
        expectMessage("Are you sure you want to delete the selected Rule?")
        answer("confirmButton")
        tryCompare(page.controller, "count", 0, Press.patience)
        verify(!page.controller.selecting)
        waitFor(() => findChild(page, "emptyRules").visible)
    }

    function test_list_marks_rules_the_profile_does_not_offer() {
        const id = newProfile()
        CustomRulesFixture.addCustomRule(id, "DOMAIN,a.test,Auto")         // a group of the configuration
        CustomRulesFixture.addCustomRule(id, "DOMAIN,b.test,hk")           // a proxy of the configuration
        CustomRulesFixture.addCustomRule(id, "SUB-RULE,(NETWORK,tcp),sub-a")
        const page = makePage(id)
        tryCompare(page.controller, "count", 3, Press.patience)
        waitFor(() => rowNow(page, 1)?.invalid === false)
        verify(!row(page, 0).invalid, "a sub-rule of the configuration")
        verify(row(page, 2).invalid, "the configuration's own group is no target of a custom rule")
        CustomRulesFixture.putCustomGroup(id, "Auto")
        waitFor(() => rowNow(page, 2)?.invalid === false, "a custom group of that name is")
    }

    // ----- the editor -----

    function test_new_match_rule_is_saved_first() {
        const id = newProfile()
        CustomRulesFixture.addCustomRule(id, "DOMAIN,old.test,DIRECT")
        const page = makePage(id)
        tryCompare(page.controller, "count", 1, Press.patience)
        const sheet = openEditor(page)
        compare(sheet.currentPage.title, "Add rule")
        verify(findChild(sheet.currentPage, "deleteRow") === null, "a new rule has no Delete")
        choose(sheet, "proxyTypeRow", "kindPage", "MATCH")
        compare(sheet.editor.ruleAction, "MATCH")
        waitFor(() => findChild(sheet.currentPage, "contentRow") === null)
        save(sheet)
        waitFor(() => page.editorSheet === null)
        tryCompare(page.controller, "count", 2, Press.patience)
        const stored = CustomRulesFixture.customRules(id)
        compare(stored.length, 2)
        verify(stored[0].line.startsWith("MATCH,") && stored[0].line.endsWith(",DIRECT"), stored[0].line)
        compare(stored[0].content, undefined, "no content was ever typed")
        compare(stored[1].line, "DOMAIN,old.test,DIRECT")
    }

    function test_save_checks_show_their_message_and_keep_the_sheet() {
        const id = newProfile()
        const page = makePage(id)
        const sheet = openEditor(page)
        typeContent(sheet, "x.test")
        choose(sheet, "proxyTypeRow", "kindPage", "RULE_SET")
        save(sheet)
        expectMessage("Proxy providers cannot be empty")
        verify(!findChild(host.topDialog, "cancelButton").visible, "a check's message only confirms")
        answer("confirmButton")
        verify(page.editorSheet === sheet && !sheet.closed)

        choose(sheet, "proxyTypeRow", "kindPage", "SUB_RULE")
        save(sheet)
        expectMessage("Sub rule cannot be empty")
        answer("confirmButton")
        choose(sheet, "subRuleRow", "subRulePage", "sub-a")
        save(sheet)
        waitFor(() => page.editorSheet === null)
        compare(lines(id), ["SUB-RULE,x.test,sub-a"])
    }

    function test_blanks_and_an_invalid_target_are_saved() {
        const id = newProfile()
        CustomRulesFixture.addCustomRule(id, "DOMAIN,a.test,Auto")
        const page = makePage(id)
        tryCompare(page.controller, "count", 1, Press.patience)
        const sheet = openEditor(page, 0)
        compare(sheet.currentPage.title, "Edit rule")
        const target = sheetRow(sheet, "splitStrategyRow")
        waitFor(() => target.invalidValue)
        eraseContent(sheet, 6)
        typeContent(sheet, "   ")
        save(sheet)
        waitFor(() => page.editorSheet === null)
        tryCompare(CustomRulesFixture.customRules(id)[0], "content", "   ", Press.patience)
        compare(lines(id), ["DOMAIN,   ,Auto"])
    }

    function test_a_kind_change_from_sub_rule_shows_the_missing_target() {
        const id = newProfile()
        CustomRulesFixture.addCustomRule(id, "SUB-RULE,(NETWORK,tcp),sub-a")
        const page = makePage(id)
        tryCompare(page.controller, "count", 1, Press.patience)
        const sheet = openEditor(page, 0)
        verify(findChild(sheet.currentPage, "splitStrategyRow") === null)
        choose(sheet, "proxyTypeRow", "kindPage", "DOMAIN")
        const target = sheetRow(sheet, "splitStrategyRow")
        const value = findChild(target, "rowValue")
        compare(value.text, "Please select split strategy")
        compare(String(value.color), String(Theme.error))
        tap(() => findChild(target, "invalidInfo"))
        expectMessage(" is an invalid policy")
        answer("confirmButton")
        compare(sheet.editor.rule.subRule, "sub-a", "the sub-rule is kept under the new kind")
    }

    function test_leaving_asks_only_after_changes() {
        const id = newProfile()
        CustomRulesFixture.addCustomRule(id, "DOMAIN,kept.test,DIRECT")
        const page = makePage(id)
        tryCompare(page.controller, "count", 1, Press.patience)

        // Typed and deleted again: an empty text is not no content, so it asks.
        let sheet = openEditor(page)
        typeContent(sheet, "ab")
        eraseContent(sheet, 2)
        backRequest(sheet)
        expectMessage("Data changes detected, do you want to save?")
        answer("confirmButton")
        expectMessage("Content cannot be empty")
        answer("confirmButton")
        verify(!sheet.closed, "a refused save keeps the sheet")
        backRequest(sheet)
        expectMessage("Data changes detected, do you want to save?")
        answer("cancelButton")
        waitFor(() => page.editorSheet === null)
        compare(lines(id), ["DOMAIN,kept.test,DIRECT"])

        // Unchanged: a back request closes at once.
        sheet = openEditor(page, 0)
        backRequest(sheet)
        waitFor(() => page.editorSheet === null)
        compare(host.topDialog, null)

        // The close control closes at once even after changes, which are lost.
        sheet = openEditor(page, 0)
        typeContent(sheet, "zz")
        tap(rowOf(sheet, "sheetClose"))
        waitFor(() => page.editorSheet === null)
        compare(host.topDialog, null)
        compare(lines(id), ["DOMAIN,kept.test,DIRECT"])
    }

    function test_selector_pages_go_back_to_the_editor() {
        const id = newProfile(bareConfig)
        const page = makePage(id)
        const sheet = openEditor(page)
        const targets = openSelector(sheet, "splitStrategyRow", "targetPage")
        // The headers show over empty groups too.
        compare(targets.entries.filter(e => e.header !== undefined).map(e => e.header),
                ["Basic strategy", "Rule target", "Proxies"])
        backRequest(sheet)
        backOnEditor(sheet)
        verify(!sheet.closed)
        compare(host.topDialog, null)

        // Escape does what a back request does: the selector page goes, the editor stays.
        openSelector(sheet, "proxyTypeRow", "kindPage")
        sheet.pagedSheet.forceActiveFocus() // the keys go where the focus is: in the sheet
        keyClick(Qt.Key_Escape)
        backOnEditor(sheet)
        verify(!sheet.closed)
        compare(host.topDialog, null)

        // A tap beside the sheet over a selector page asks first.
        openSelector(sheet, "splitStrategyRow", "targetPage")
        Press.press(testCase, () => findChild(sheet, "pagedSheetOutside"), { x: 20, y: 20 })
        expectMessage("Are you sure you want to exit the current window?")
        answer("cancelButton")
        verify(!sheet.closed)

        // Without "rule-providers" the rule-set page is empty.
        sheet.pagedSheet.closePage(null)
        backOnEditor(sheet)
        choose(sheet, "proxyTypeRow", "kindPage", "RULE_SET")
        const empty = findChild(openSelector(sheet, "ruleSetRow", "ruleSetPage"), "selectorEmpty")
        verify(empty.visible)
        compare(empty.label, "Proxy providers is empty")
        sheet.closeSheet()
        waitFor(() => page.editorSheet === null)
    }

    function test_an_edited_rule_keeps_id_key_and_place() {
        const id = newProfile()
        CustomRulesFixture.addCustomRule(id, "DOMAIN,c.test,DIRECT")
        CustomRulesFixture.addCustomRule(id, "DOMAIN,b.test,DIRECT")
        CustomRulesFixture.addCustomRule(id, "DOMAIN,a.test,DIRECT")
        const page = makePage(id)
        tryCompare(page.controller, "count", 3, Press.patience)
        const before = CustomRulesFixture.customRules(id)
        waitFor(() => rowNow(page, 1)?.content === "b.test")
        const sheet = openEditor(page, 1)
        compare(sheet.editor.rule.content, "b.test")
        typeContent(sheet, "x")
        save(sheet)
        waitFor(() => page.editorSheet === null)
        waitFor(() => CustomRulesFixture.customRules(id)[1].content === "b.testx",
                  JSON.stringify(CustomRulesFixture.customRules(id)))
        const after = CustomRulesFixture.customRules(id)
        compare(after.map(r => r.id), before.map(r => r.id))
        compare(after[1].order, before[1].order)
    }

    function test_delete_asks_and_removes_the_stored_rule() {
        const id = newProfile()
        CustomRulesFixture.addCustomRule(id, "DOMAIN,gone.test,DIRECT")
        CustomRulesFixture.addCustomRule(id, "DOMAIN,stays.test,DIRECT")
        const page = makePage(id)
        tryCompare(page.controller, "count", 2, Press.patience)
        waitFor(() => rowNow(page, 1)?.content === "gone.test")
        const sheet = openEditor(page, 1)
        tryCompare(sheet.pagedSheet.surface, "width", 400, Press.patience, "a side sheet 400 wide")
        tap(rowOf(sheet, "deleteRow"))
        expectMessage("Are you sure you want to delete the current Rule?")
        answer("cancelButton")
        verify(!sheet.closed)
        compare(lines(id).length, 2, "declining deletes nothing")
        tap(rowOf(sheet, "deleteRow"))
        expectMessage("Are you sure you want to delete the current Rule?")
        answer("confirmButton")
        waitFor(() => page.editorSheet === null)
        tryCompare(page.controller, "count", 1, Press.patience)
        waitFor(() => JSON.stringify(lines(id)) === JSON.stringify(["DOMAIN,stays.test,DIRECT"]),
                  JSON.stringify(lines(id)))
    }

    // In a bottom sheet the surface spans the width and follows the page: the editor's own height
    // (at most 60 % of the view), a long selector at 70 %, the editor's again after going back.
    function test_bottom_sheet_follows_the_page() {
        const id = newProfile()
        bottomSheet = null
        let result = "open"
        Promise.resolve(Sheets.showModalBottomSheet(testCase, sheetComponent, {
            isScrollControlled: true,
            backgroundColor: "transparent",
            properties: { profileId: id, containerHandle: CustomRulesFixture.handle, host: host }
        })).then(value => result = value)
        waitFor(() => bottomSheet !== null && bottomSheet.editor !== null && bottomSheet.currentPage !== null)
        const sheet = bottomSheet
        const surface = sheet.pagedSheet.surface
        compare(surface.width, sheet.width)
        compare(surface.topLeftRadius, 28)
        compare(String(surface.color), String(Theme.surfaceContainerLow))
        waitFor(() => surface.height === sheet.currentPage.implicitHeight, "the editor page's height")
        const editorHeight = surface.height
        verify(editorHeight > 100 && editorHeight < sheet.height * 0.6, editorHeight)

        openSelector(sheet, "proxyTypeRow", "kindPage")
        tryCompare(surface, "height", sheet.height * 0.7, Press.patience, "33 kinds ask for more than there is")
        sheet.pagedSheet.forceActiveFocus() // the keys go where the focus is: in the sheet
        keyClick(Qt.Key_Escape)
        backOnEditor(sheet)
        tryCompare(surface, "height", editorHeight, Press.patience)
        verify(!sheet.closed)
        sheet.closeSheet()
        waitFor(() => result === null, "the route closed")
    }
}
