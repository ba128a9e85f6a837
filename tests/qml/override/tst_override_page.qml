import QtQuick
import QtTest
import Quenzit
import "../press.js" as Press

TestCase {
    id: testCase
    name: "OverridePage"
    width: 800
    height: 900
    visible: true
    when: windowShown

    Component { id: hostComponent; DialogHost { anchors.fill: parent; z: 10 } }
    Component { id: navigatorComponent; BaseNavigator { anchors.fill: parent } }
    Component { id: homePage; Item {} }
    Component { id: pageComponent; OverwritePage {} }
    Component { id: dialogComponent; AddOrEditRuleDialog {} }

    property var host: null
    property var navigator: null

    function init() {
        host = createTemporaryObject(hostComponent, testCase)
        navigator = createTemporaryObject(navigatorComponent, testCase, { initialItem: homePage })
    }

    function openPage(profileId) {
        navigator.pushPage(pageComponent, { profileId: profileId, host: host,
                                            containerHandle: OverrideFixture.handle })
        tryVerify(() => navigator.depth === 2 && navigator.currentItem && navigator.currentItem.content)
        tryVerify(() => !navigator.busy)
        const page = navigator.currentItem
        waitForRendering(page)
        return page
    }

    // Presses `target` (an item, or a function that looks it up, again at each look) once it can
    // take the press (press.js: bar actions move when the selection shows or hides them, a dialog
    // that closed covers the page until it is gone); the caller waits for what the press causes.
    function tap(target) {
        Press.press(testCase, target)
    }

    function typeInto(field, text) {
        field.forceActiveFocus()
        field.selectAll()
        keyClick(Qt.Key_Backspace)
        for (const c of text)
            keyClick(c)
    }

    function addRule(page, content, target) {
        tap(findChild(page.content, "addButton"))
        tryVerify(() => host.topDialog !== null)
        const dialog = host.topDialog
        typeInto(dialog.contentField, content)
        if (target !== undefined)
            typeInto(dialog.targetField, target)
        tap(findChild(dialog, "confirmButton"))
        tryVerify(() => host.topDialog === null)
    }

    function rowItem(list, index) {
        const slot = list.rowAt(index)
        return slot ? findChild(slot, "ruleItem") : null
    }

    // Waits until the list shows the profile's added rules as stored. Reading them waits for the
    // database, and with it for its answers to the writes before: the answer to an earlier write
    // can come back after a later one was shown, and would change the rows under a press.
    function settleRules(list, id) {
        const stored = String(OverrideFixture.storedAddedRuleIds(id))
        const shown = () => {
            const ids = []
            for (let i = 0; i < list.count; ++i) {
                const row = rowItem(list, i)
                ids.push(row ? row.rule.id : null)
            }
            return String(ids)
        }
        tryVerify(() => shown() === stored, Press.patience, "the list shows the stored rules " + stored)
    }

    function test_tapping_the_chosen_mode_keeps_it_and_a_mode_stored_elsewhere_shows_at_once() {
        const id = OverrideFixture.newProfile("Modes")
        const page = openPage(id)
        compare(page.controller.overwriteType, "standard")
        tap(findChild(page, "modeCard_standard"))
        wait(50)
        compare(page.controller.overwriteType, "standard")
        compare(page.content.objectName, "standardContent")

        const elsewhere = OverrideFixture.handle.overridePage()
        elsewhere.profileId = id
        elsewhere.setOverwriteType("custom")
        tryCompare(page.controller, "overwriteType", "custom")
        tryCompare(page.content, "objectName", "customContent")
        verify(findChild(page, "modeCard_custom").isSelected)
        verify(!findChild(page, "modeCard_standard").isSelected)
        compare(findChild(page, "modeDesc").text, "Custom mode, fully customize proxy groups and rules")

        tap(findChild(page, "modeCard_standard"))
        tryCompare(page.content, "objectName", "standardContent")
        tryCompare(elsewhere, "overwriteType", "standard")
    }

    function test_first_rule_is_one_row_and_the_next_goes_on_top() {
        const page = openPage(OverrideFixture.newProfile("Adding"))
        const list = page.content.ruleList
        compare(list.count, 0)
        addRule(page, "first.test")
        tryCompare(list, "count", 1)
        compare(rowItem(list, 0).row.position, "startAndEnd")
        addRule(page, "second.test", "REJECT")
        tryCompare(list, "count", 2)
        compare(rowItem(list, 0).content, "second.test")
        compare(rowItem(list, 0).row.position, "start")
        compare(rowItem(list, 1).row.position, "end")
        compare(findChild(rowItem(list, 0), "ruleTarget").text, "REJECT")
    }

    function test_editing_the_second_of_three_keeps_it_second_once_read_back() {
        const id = OverrideFixture.newProfile("Editing")
        const page = openPage(id)
        const list = page.content.ruleList
        for (const name of ["c.test", "b.test", "a.test"])
            addRule(page, name)
        tryCompare(list, "count", 3)
        const ids = [0, 1, 2].map(i => rowItem(list, i).rule.id)
        tryVerify(() => String(OverrideFixture.storedAddedRuleIds(id)) === String(ids))

        tap(() => rowItem(list, 1)?.row.card)
        tryVerify(() => host.topDialog !== null)
        compare(host.topDialog.title, "Edit rule")
        typeInto(host.topDialog.contentField, "edited.test")
        keyClick(Qt.Key_Return)
        tryVerify(() => host.topDialog === null)
        // The row follows the stored write, which may land after the dialog is gone.
        tryVerify(() => rowItem(list, 1) !== null && rowItem(list, 1).content === "edited.test",
                  5000, "the edited rule shows in its row")
        compare(list.count, 3)
        tryVerify(() => String(OverrideFixture.storedAddedRuleIds(id)) === String(ids),
                  5000, "the stored order keeps the edited rule second")
    }

    function test_selection_select_all_back_and_cancelled_delete() {
        const id = OverrideFixture.newProfile("Selecting")
        const page = openPage(id)
        const list = page.content.ruleList
        addRule(page, "x.test")
        addRule(page, "y.test")
        tryCompare(list, "count", 2)
        settleRules(list, id)
        const controller = page.content.controller

        tap(() => findChild(rowItem(list, 0), "rowCheckBox"))
        tryCompare(controller, "selecting", true)
        verify(findChild(page.content, "deleteButton").visible)
        verify(!findChild(page.content, "addButton").visible)
        // A tap on a row in selection mode toggles it rather than opening it.
        tap(() => rowItem(list, 1)?.row.card)
        compare(controller.selection.length, 2)
        compare(host.topDialog, null)

        tap(findChild(page.content, "selectAllButton"))
        compare(controller.selection.length, 0, "select all with everything selected empties it")
        tap(() => findChild(rowItem(list, 0), "rowCheckBox"))
        tap(findChild(page.content, "selectAllButton"))
        compare(controller.selection.length, 2)

        // Cancel on the delete question keeps rules and selection.
        tap(findChild(page.content, "deleteButton"))
        tryVerify(() => host.topDialog !== null)
        tap(findChild(host.topDialog, "cancelButton"))
        tryVerify(() => host.topDialog === null)
        compare(list.count, 2)
        compare(controller.selection.length, 2)

        navigator.maybePop()
        tryCompare(controller, "selecting", false)
        compare(navigator.depth, 2, "the first back only empties the selection")
        navigator.maybePop()
        tryCompare(navigator, "depth", 1)
    }

    function test_confirmed_delete_removes_the_selection() {
        const id = OverrideFixture.newProfile("Deleting")
        const page = openPage(id)
        const list = page.content.ruleList
        addRule(page, "keep.test")
        addRule(page, "drop.test")
        tryCompare(list, "count", 2)
        settleRules(list, id)
        tap(() => findChild(rowItem(list, 0), "rowCheckBox"))
        tap(findChild(page.content, "deleteButton"))
        tryVerify(() => host.topDialog !== null)
        compare(host.topDialog.message, "Are you sure you want to delete the selected Rule?")
        tap(findChild(host.topDialog, "confirmButton"))
        tryCompare(list, "count", 1)
        compare(rowItem(list, 0).content, "keep.test")
        verify(!page.content.controller.selecting)
        tryVerify(() => OverrideFixture.storedAddedRuleIds(id).length === 1)
    }

    function test_global_rule_switched_off_for_one_profile_stays_on_for_another() {
        OverrideFixture.putGlobalRule("DOMAIN-SUFFIX,global.test,DIRECT")
        const first = OverrideFixture.newProfile("First")
        const second = OverrideFixture.newProfile("Second")
        let page = openPage(first)
        tap(findChild(page.content, "globalRulesEntry"))
        tryVerify(() => navigator.depth === 3 && !navigator.busy)
        let rules = navigator.currentItem
        tryVerify(() => rules.controller.count >= 1)
        const row = findChild(rules, "globalRuleRow0")
        const item = findChild(row, "ruleStatusItem")
        verify(item.isEnabled)
        tap(findChild(item, "ruleSwitch"))
        tryCompare(item, "isEnabled", false)
        navigator.popPage()
        navigator.popPage()
        tryCompare(navigator, "depth", 1)

        page = openPage(second)
        tap(findChild(page.content, "globalRulesEntry"))
        tryVerify(() => navigator.depth === 3 && !navigator.busy)
        rules = navigator.currentItem
        tryVerify(() => rules.controller.count >= 1)
        verify(findChild(findChild(rules, "globalRuleRow0"), "ruleStatusItem").isEnabled)
    }

    function test_dialog_starts_empty_refuses_empty_fields_and_keeps_hidden_flags() {
        let closed = undefined
        host.showCommonDialog(dialogComponent, { rule: null, host: host }).then(value => closed = value)
        tryVerify(() => host.topDialog !== null)
        const dialog = host.topDialog
        compare(dialog.title, "Add rule")
        compare(dialog.kindButton.text, "DOMAIN")
        compare(dialog.targetField.text, "DIRECT")
        compare(dialog.contentField.text, "")
        verify(!dialog.src && !dialog.noResolve)
        verify(!findChild(dialog, "srcCard").visible)

        dialog.handleSubmit()
        wait(50)
        verify(host.topDialog === dialog, "an empty content keeps it open")
        compare(findChild(dialog, "contentError").text, "Content cannot be empty")
        dialog.content = "a.test"
        dialog.target = ""
        dialog.handleSubmit()
        wait(50)
        verify(host.topDialog === dialog)
        compare(findChild(dialog, "targetError").text, "Rule target cannot be empty")

        const geo = { id: "77", ruleAction: "GEOIP", content: "CN", ruleTarget: "DIRECT", ruleProvider: null,
                      subRule: null, noResolve: false, src: true, order: "a1" }
        dialog.rule = geo
        compare(dialog.title, "Edit rule")
        compare(dialog.kindButton.text, "GEOIP")
        verify(findChild(dialog, "srcCard").visible)
        verify(findChild(dialog, "srcCard").isSelected)
        dialog.ruleAction = "DOMAIN"
        verify(!findChild(dialog, "srcCard").visible)
        dialog.handleSubmit()
        tryVerify(() => closed !== undefined)
        compare(closed.ruleAction, "DOMAIN")
        compare(closed.src, true)
        compare(closed.id, "77")
        compare(closed.order, "a1")
    }

    function test_kind_picker_lists_the_thirty_added_kinds() {
        const dialog = createTemporaryObject(dialogComponent, testCase, { rule: null, host: host })
        tap(dialog.kindButton)
        tryVerify(() => host.topDialog !== null)
        const options = host.topDialog
        compare(options.options.length, 30)
        compare(options.title, "Rule name")
        tap(findChild(options, "option1"))
        tryVerify(() => host.topDialog === null)
        tryCompare(dialog.kindButton, "text", "DOMAIN-SUFFIX")
    }
}
