import QtQuick
import QtTest
import Quenzit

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
                tryVerify(() => page.editorSheet === null)
            }
        }
        pages = []
        if (bottomSheet && !bottomSheet.closed) {
            bottomSheet.closeSheet()
            wait(300)
        }
        bottomSheet = null
    }

    function tap(item) {
        verify(item, "item to tap")
        wait(220)
        mouseClick(item)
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
        tryVerify(() => page.controller.loaded)
        pages = pages.concat([page])
        return page
    }

    // The row the list shows at `index` (a recycled row waiting in the pool keeps its old name).
    function row(page, index) {
        let found = null
        tryVerify(() => {
            page.list.forceLayout()
            return (found = page.list.itemAtIndex(index)) !== null
        })
        return findChild(found, "ruleItem")
    }

    function lines(id) { return CustomRulesFixture.customRules(id).map(rule => rule.line) }

    // Opens the editor for the row at `index`, or for a new rule.
    function openEditor(page, index) {
        if (index === undefined)
            tap(findChild(page, "addButton"))
        else {
            page.list.forceLayout()
            tap(row(page, index).row.card)
        }
        tryVerify(() => page.editorSheet !== null)
        const sheet = page.editorSheet
        tryVerify(() => sheet.editor !== null && sheet.editor.changed === false)
        wait(450) // the sheet has slid in
        return sheet
    }

    function sheetRow(sheet, name) {
        let found = null
        tryVerify(() => (found = findChild(sheet.currentPage, name)) !== null, 3000, name)
        return found
    }

    function choose(sheet, rowName, pageName, value) {
        tap(sheetRow(sheet, rowName))
        tryVerify(() => sheet.depth === 2 && sheet.currentPage.objectName === pageName)
        tryVerify(() => !sheet.pagedSheet.navigator.busy)
        const selector = sheet.currentPage
        const at = selector.entries.findIndex(entry => entry.value === value)
        verify(at >= 0, value)
        selector.list.positionViewAtIndex(at, ListView.Contain)
        selector.list.forceLayout()
        let entry = null
        tryVerify(() => (entry = findChild(selector.list, "entry_" + value)) !== null, 3000, value)
        wait(50)
        mouseClick(entry)
        tryVerify(() => sheet.depth === 1)
        tryVerify(() => !sheet.pagedSheet.navigator.busy)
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
        tap(findWhere(findChild(sheet.currentPage, "sheetActions"), item => item.iconName === "check"))
    }

    function expectMessage(text) {
        tryVerify(() => host.topDialog !== null)
        compare(findChild(host.topDialog, "messageText").text, text)
    }

    // Answers the dialog on top; the answer may open the next one at once.
    function answer(button) {
        const dialog = host.topDialog
        tap(findChild(dialog, button))
        tryVerify(() => host.topDialog !== dialog)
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
        tryCompare(page.controller, "count", 1)
        compare(row(page, 0).row.position, "startAndEnd", "the only row rounds both ends")
        CustomRulesFixture.addCustomRule(id, "DOMAIN,two.test,DIRECT")
        tryCompare(page.controller, "count", 2)
        compare(row(page, 0).row.position, "start")
        compare(row(page, 1).row.position, "end")

        verify(findChild(page, "addButton").visible)
        verify(!findChild(page, "selectAllButton").visible)
        tap(findChild(row(page, 0), "rowCheckBox"))
        tryVerify(() => page.controller.selecting)
        verify(findChild(page, "deleteButton").visible)
        verify(findChild(page, "selectAllButton").visible)
        verify(!findChild(page, "addButton").visible)

        // A tap on a row while selecting toggles it and opens nothing.
        tap(row(page, 1).row.card)
        tryVerify(() => page.controller.selection.length === 2)
        wait(200)
        compare(page.editorSheet, null)

        // Everything selected: Select all clears, Add comes back.
        tap(findChild(page, "selectAllButton"))
        tryVerify(() => !page.controller.selecting)
        verify(findChild(page, "addButton").visible)

        tap(row(page, 0).row.card) // outside selection a tap opens the editor
        tryVerify(() => page.editorSheet !== null)
        page.editorSheet.closeSheet()
        tryVerify(() => page.editorSheet === null)

        page.controller.selectAll()
        tryVerify(() => page.controller.selecting)
        tap(findChild(page, "deleteButton"))
        expectMessage("Are you sure you want to delete the selected Rule?")
        answer("cancelButton")
        compare(page.controller.count, 2, "declining deletes nothing")
        verify(page.controller.selecting, "and keeps the selection")
        tap(findChild(page, "deleteButton"))
        expectMessage("Are you sure you want to delete the selected Rule?")
        answer("confirmButton")
        tryCompare(page.controller, "count", 0)
        verify(!page.controller.selecting)
        tryVerify(() => findChild(page, "emptyRules").visible)
    }

    function test_list_marks_rules_the_profile_does_not_offer() {
        const id = newProfile()
        CustomRulesFixture.addCustomRule(id, "DOMAIN,a.test,Auto")         // a group of the configuration
        CustomRulesFixture.addCustomRule(id, "DOMAIN,b.test,hk")           // a proxy of the configuration
        CustomRulesFixture.addCustomRule(id, "SUB-RULE,(NETWORK,tcp),sub-a")
        const page = makePage(id)
        tryCompare(page.controller, "count", 3)
        tryVerify(() => row(page, 1).invalid === false)
        verify(!row(page, 0).invalid, "a sub-rule of the configuration")
        verify(row(page, 2).invalid, "the configuration's own group is no target of a custom rule")
        CustomRulesFixture.putCustomGroup(id, "Auto")
        tryVerify(() => row(page, 2).invalid === false, 3000, "a custom group of that name is")
    }

    // ----- the editor -----

    function test_new_match_rule_is_saved_first() {
        const id = newProfile()
        CustomRulesFixture.addCustomRule(id, "DOMAIN,old.test,DIRECT")
        const page = makePage(id)
        tryCompare(page.controller, "count", 1)
        const sheet = openEditor(page)
        compare(sheet.currentPage.title, "Add rule")
        verify(findChild(sheet.currentPage, "deleteRow") === null, "a new rule has no Delete")
        choose(sheet, "proxyTypeRow", "kindPage", "MATCH")
        compare(sheet.editor.ruleAction, "MATCH")
        tryVerify(() => findChild(sheet.currentPage, "contentRow") === null)
        save(sheet)
        tryVerify(() => page.editorSheet === null)
        tryCompare(page.controller, "count", 2)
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
        tryVerify(() => page.editorSheet === null)
        compare(lines(id), ["SUB-RULE,x.test,sub-a"])
    }

    function test_blanks_and_an_invalid_target_are_saved() {
        const id = newProfile()
        CustomRulesFixture.addCustomRule(id, "DOMAIN,a.test,Auto")
        const page = makePage(id)
        tryCompare(page.controller, "count", 1)
        const sheet = openEditor(page, 0)
        compare(sheet.currentPage.title, "Edit rule")
        const target = sheetRow(sheet, "splitStrategyRow")
        tryVerify(() => target.invalidValue)
        eraseContent(sheet, 6)
        typeContent(sheet, "   ")
        save(sheet)
        tryVerify(() => page.editorSheet === null)
        tryCompare(CustomRulesFixture.customRules(id)[0], "content", "   ")
        compare(lines(id), ["DOMAIN,   ,Auto"])
    }

    function test_a_kind_change_from_sub_rule_shows_the_missing_target() {
        const id = newProfile()
        CustomRulesFixture.addCustomRule(id, "SUB-RULE,(NETWORK,tcp),sub-a")
        const page = makePage(id)
        tryCompare(page.controller, "count", 1)
        const sheet = openEditor(page, 0)
        verify(findChild(sheet.currentPage, "splitStrategyRow") === null)
        choose(sheet, "proxyTypeRow", "kindPage", "DOMAIN")
        const target = sheetRow(sheet, "splitStrategyRow")
        const value = findChild(target, "rowValue")
        compare(value.text, "Please select split strategy")
        compare(String(value.color), String(Theme.error))
        tap(findChild(target, "invalidInfo"))
        expectMessage(" is an invalid policy")
        answer("confirmButton")
        compare(sheet.editor.rule.subRule, "sub-a", "the sub-rule is kept under the new kind")
    }

    function test_leaving_asks_only_after_changes() {
        const id = newProfile()
        CustomRulesFixture.addCustomRule(id, "DOMAIN,kept.test,DIRECT")
        const page = makePage(id)
        tryCompare(page.controller, "count", 1)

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
        tryVerify(() => page.editorSheet === null)
        compare(lines(id), ["DOMAIN,kept.test,DIRECT"])

        // Unchanged: a back request closes at once.
        sheet = openEditor(page, 0)
        backRequest(sheet)
        tryVerify(() => page.editorSheet === null)
        compare(host.topDialog, null)

        // The close control closes at once even after changes, which are lost.
        sheet = openEditor(page, 0)
        typeContent(sheet, "zz")
        tap(findChild(sheet.currentPage, "sheetClose"))
        tryVerify(() => page.editorSheet === null)
        compare(host.topDialog, null)
        compare(lines(id), ["DOMAIN,kept.test,DIRECT"])
    }

    function test_selector_pages_go_back_to_the_editor() {
        const id = newProfile(bareConfig)
        const page = makePage(id)
        const sheet = openEditor(page)
        tap(sheetRow(sheet, "splitStrategyRow"))
        tryVerify(() => sheet.depth === 2)
        const targets = sheet.currentPage
        compare(targets.objectName, "targetPage")
        // The headers show over empty groups too.
        compare(targets.entries.filter(e => e.header !== undefined).map(e => e.header),
                ["Basic strategy", "Rule target", "Proxies"])
        backRequest(sheet)
        tryVerify(() => sheet.depth === 1)
        wait(450)
        verify(!sheet.closed)
        compare(host.topDialog, null)

        // Escape does what a back request does: the selector page goes, the editor stays.
        tap(sheetRow(sheet, "proxyTypeRow"))
        tryVerify(() => sheet.depth === 2 && sheet.currentPage.objectName === "kindPage")
        wait(450)
        sheet.pagedSheet.forceActiveFocus() // the keys go where the focus is: in the sheet
        keyClick(Qt.Key_Escape)
        tryVerify(() => sheet.depth === 1)
        wait(450)
        verify(!sheet.closed)
        compare(host.topDialog, null)

        // A tap beside the sheet over a selector page asks first.
        tap(sheetRow(sheet, "splitStrategyRow"))
        tryVerify(() => sheet.depth === 2)
        wait(450)
        mouseClick(findChild(sheet, "pagedSheetOutside"), 20, 20)
        expectMessage("Are you sure you want to exit the current window?")
        answer("cancelButton")
        verify(!sheet.closed)

        // Without "rule-providers" the rule-set page is empty.
        sheet.pagedSheet.closePage(null)
        tryVerify(() => sheet.depth === 1)
        wait(450)
        choose(sheet, "proxyTypeRow", "kindPage", "RULE_SET")
        tap(sheetRow(sheet, "ruleSetRow"))
        tryVerify(() => sheet.depth === 2)
        const empty = findChild(sheet.currentPage, "selectorEmpty")
        verify(empty.visible)
        compare(empty.label, "Proxy providers is empty")
        sheet.closeSheet()
        tryVerify(() => page.editorSheet === null)
    }

    function test_an_edited_rule_keeps_id_key_and_place() {
        const id = newProfile()
        CustomRulesFixture.addCustomRule(id, "DOMAIN,c.test,DIRECT")
        CustomRulesFixture.addCustomRule(id, "DOMAIN,b.test,DIRECT")
        CustomRulesFixture.addCustomRule(id, "DOMAIN,a.test,DIRECT")
        const page = makePage(id)
        tryCompare(page.controller, "count", 3)
        const before = CustomRulesFixture.customRules(id)
        tryVerify(() => row(page, 1).content === "b.test")
        const sheet = openEditor(page, 1)
        compare(sheet.editor.rule.content, "b.test")
        typeContent(sheet, "x")
        save(sheet)
        tryVerify(() => page.editorSheet === null)
        tryVerify(() => CustomRulesFixture.customRules(id)[1].content === "b.testx", 5000,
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
        tryCompare(page.controller, "count", 2)
        tryVerify(() => row(page, 1).content === "gone.test")
        const sheet = openEditor(page, 1)
        tryCompare(sheet.pagedSheet.surface, "width", 400, 3000, "a side sheet 400 wide")
        tap(sheetRow(sheet, "deleteRow"))
        expectMessage("Are you sure you want to delete the current Rule?")
        answer("cancelButton")
        verify(!sheet.closed)
        compare(lines(id).length, 2, "declining deletes nothing")
        tap(sheetRow(sheet, "deleteRow"))
        expectMessage("Are you sure you want to delete the current Rule?")
        answer("confirmButton")
        tryVerify(() => page.editorSheet === null)
        tryCompare(page.controller, "count", 1)
        tryVerify(() => JSON.stringify(lines(id)) === JSON.stringify(["DOMAIN,stays.test,DIRECT"]), 3000,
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
        tryVerify(() => bottomSheet !== null && bottomSheet.editor !== null && bottomSheet.currentPage !== null)
        const sheet = bottomSheet
        const surface = sheet.pagedSheet.surface
        compare(surface.width, sheet.width)
        compare(surface.topLeftRadius, 28)
        compare(String(surface.color), String(Theme.surfaceContainerLow))
        tryVerify(() => surface.height === sheet.currentPage.implicitHeight, 3000, "the editor page's height")
        const editorHeight = surface.height
        verify(editorHeight > 100 && editorHeight < sheet.height * 0.6, editorHeight)

        tap(sheetRow(sheet, "proxyTypeRow"))
        tryVerify(() => sheet.depth === 2)
        tryCompare(surface, "height", sheet.height * 0.7, 3000, "33 kinds ask for more than there is")
        sheet.pagedSheet.forceActiveFocus() // the keys go where the focus is: in the sheet
        keyClick(Qt.Key_Escape)
        tryVerify(() => sheet.depth === 1)
        tryCompare(surface, "height", editorHeight, 3000)
        verify(!sheet.closed)
        sheet.closeSheet()
        tryVerify(() => result === null, 3000, "the route closed")
    }
}
