import QtQuick
import QtTest
import Quenzit
import "../press.js" as Press

// The proxy group editor sheet as the custom proxy groups page opens it, driven by keys and
// taps: the ways of leaving it, saving and deleting.
TestCase {
    id: testCase
    name: "ProxyGroupSheet"
    width: 900
    height: 700
    visible: true
    when: windowShown

    Component { id: hostComponent; DialogHost { anchors.fill: parent } }
    Component { id: navigatorComponent; BaseNavigator { anchors.fill: parent } }
    Component { id: pageComponent; CustomProxyGroupsPage {} }

    readonly property string config: JSON.stringify({ "proxies": [{ "name": "P", "type": "ss" }],
                                                      "proxy-groups": [], "rules": [] })
    readonly property var texts: ({
        dataChangedSave: "Data changes detected, do you want to save?",
        confirmExitWindow: "Are you sure you want to exit the current window?",
        proxyGroupNameEmpty: "Proxy group name cannot be empty",
        proxyGroupNameDuplicate: "Proxy group name is duplicate",
        confirmDeleteProxyGroup: "Are you sure you want to delete the current proxy group?"
    })

    property var host: null
    property var navigator: null

    // Dialogs stand above the sheet's route, which the page opens beside its navigator.
    function init() {
        navigator = createTemporaryObject(navigatorComponent, testCase)
        host = createTemporaryObject(hostComponent, testCase, { z: 2000 })
    }

    // A sheet a failed case left open would cover the next case's page.
    function cleanup() {
        Override4Fixture.refuseGroupWrites(false)
        const left = openSheet()
        if (left) {
            left.close()
            tryVerify(() => openSheet() === null)
        }
    }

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
    function openSheet() { return findWhere(testCase, item => item.objectName === "addOrEditProxyGroupSheet") }
    function routeOf(item) {
        let route = item
        while (route && typeof route.dismiss !== "function")
            route = route.parent
        return route
    }

    function newProfile(label) {
        const id = Override4Fixture.newProfile(label)
        Override4Fixture.setConfig(id, config)
        return id
    }
    function openPage(profileId) {
        navigator.pushPage(pageComponent, { profileId: profileId, host: host,
                                            containerHandle: Override4Fixture.handle })
        tryVerify(() => navigator.currentItem && navigator.currentItem.objectName === "customProxyGroupsPage"
                  && !navigator.busy)
        const page = navigator.currentItem
        tryVerify(() => page.controller.loaded)
        return page
    }
    function names(page) {
        const shown = []
        for (let i = 0; i < page.rows.count; ++i)
            shown.push(page.rows.rowAt(i).name)
        return shown
    }

    // Opens the editor from the page: Add, or a tap on the row of that name. Answers the sheet
    // once it stands still with the group as opened taken.
    function openEditor(page, rowName) {
        let target = findChild(page, "addProxyGroupButton")
        if (rowName !== undefined) {
            tryVerify(() => names(page).indexOf(rowName) >= 0, Press.patience, rowName)
            target = page.rows.rowAt(names(page).indexOf(rowName)).item
        }
        Press.press(testCase, target)
        let sheet = null
        tryVerify(() => (sheet = openSheet()) !== null, Press.patience, "the sheet opens")
        const route = routeOf(sheet)
        tryVerify(() => route.progress >= 1 && sheet.controller.originTaken && sheet.form !== null
                  && !sheet.pagedSheet.navigator.busy)
        return sheet
    }
    // A question would hold the sheet open until answered.
    // On a busy machine the close can end before this looks, and the sheet has left the window.
    function expectClosed(sheet) {
        const route = routeOf(sheet)
        tryVerify(() => openSheet() === null || (route !== null && route.closing), Press.patience, "the sheet is closing")
        compare(host.count, 0, "closed without a question")
        tryVerify(() => openSheet() === null)
    }
    function expectOpen(sheet) {
        verify(openSheet() === sheet && !routeOf(sheet).closing, "the sheet stays")
    }

    function field(sheet, name) {
        const found = findChild(sheet.form, "field_" + name)
        verify(found, name)
        return found
    }
    // Real keystrokes at the end of the field's text.
    function typeInto(sheet, name, keys) {
        const input = field(sheet, name)
        input.forceActiveFocus()
        keyClick(Qt.Key_End)
        for (const key of keys)
            keyClick(key)
        return input
    }
    function back(sheet) {
        verify(sheet.Window.activeFocusItem !== null)
        keyClick(Qt.Key_Escape)
    }
    // Beside the sheet, once it can take a press: what lies there is the sheet's own outside.
    function tapOutside() {
        Press.ready(testCase, openSheet, "the sheet")
        mouseClick(testCase, 100, testCase.height / 2)
    }
    function tapRow(sheet, rowName) {
        const list = sheet.form.list
        const row = findChild(sheet.form, rowName)
        verify(row, rowName)
        // Into view: the form is taller than the sheet.
        const top = row.mapToItem(list.contentItem, 0, 0).y
        list.contentY = Math.max(0, Math.min(top, list.contentHeight - list.height))
        Press.press(testCase, row)
    }
    function pressCheck(sheet) {
        const actions = findChild(sheet.form, "sheetActions")
        Press.press(testCase, () => findWhere(actions, item => item.iconName === "check"))
    }
    function openAbove(sheet, rowName, pageName) {
        tapRow(sheet, rowName)
        tryVerify(() => sheet.pagedSheet.depth === 2 && !sheet.pagedSheet.navigator.busy)
        compare(sheet.pagedSheet.currentPage.objectName, pageName)
        return sheet.pagedSheet.currentPage
    }
    function expectBackOnForm(sheet) {
        tryVerify(() => sheet.pagedSheet.depth === 1 && !sheet.pagedSheet.navigator.busy)
        compare(host.count, 0, "no question")
        expectOpen(sheet)
    }

    function expectMessage(key) {
        tryVerify(() => host.topDialog !== null && routeOf(host.topDialog).closing === false, Press.patience, key)
        compare(findChild(host.topDialog, "messageText").text, texts[key])
        tryVerify(() => host.topDialog.parent.parent._progress >= 1)
        return host.topDialog
    }
    function answer(button) {
        const dialog = host.topDialog
        Press.press(testCase, () => findChild(dialog, button))
        tryVerify(() => host.topDialog !== dialog)
    }

    // ----- leaving -----

    function test_opened_from_the_list_it_is_a_side_sheet_holding_the_focus() {
        const id = newProfile("Side")
        Override4Fixture.storeGroups(id, ["Alpha"])
        const page = openPage(id)
        const sheet = openEditor(page, "Alpha")
        const paged = sheet.pagedSheet
        compare(paged.sheetType, "sideSheet")
        compare(paged.surface.width, 400)
        compare(paged.surface.mapToItem(null, 0, 0).x, testCase.width - 400)
        let focused = sheet.Window.activeFocusItem
        while (focused && focused !== paged)
            focused = focused.parent
        verify(focused === paged, "the focus is inside the sheet")
        back(sheet)
        compare(host.count, 0)
        expectClosed(sheet)
    }

    function test_typed_and_taken_back_asks_only_where_the_field_was_absent_data() {
        return [
            { tag: "name", field: "name", asks: false },
            { tag: "absent test url", field: "url", asks: true },
            { tag: "absent count", field: "maxFailedTimes", asks: false },
        ]
    }
    function test_typed_and_taken_back_asks_only_where_the_field_was_absent(data) {
        const id = newProfile("Taken back " + data.tag)
        Override4Fixture.storeGroups(id, ["Alpha"])
        const page = openPage(id)
        const sheet = openEditor(page, "Alpha")
        const input = typeInto(sheet, data.field, ["7", Qt.Key_Backspace])
        compare(input.text, data.field === "name" ? "Alpha" : "")
        back(sheet)
        if (!data.asks) {
            compare(host.count, 0)
            expectClosed(sheet)
            return
        }
        expectMessage("dataChangedSave")
        answer("cancelButton")
        expectClosed(sheet)
        compare(Override4Fixture.storedGroups(id, "url"), ["<null>"], "Cancel stores nothing")
    }

    function test_back_and_a_tap_outside_above_the_form_data() {
        return [
            { tag: "icon", row: "row_icon", page: "iconEditPage" },
            { tag: "member proxies", row: "row_proxies", page: "editProxiesPage" },
        ]
    }
    function test_back_and_a_tap_outside_above_the_form(data) {
        const id = newProfile("Above " + data.tag)
        Override4Fixture.storeGroups(id, ["Alpha"])
        const page = openPage(id)
        const sheet = openEditor(page, "Alpha")

        // Back pops the page above the form and asks nothing; back again leaves the form.
        openAbove(sheet, data.row, data.page)
        back(sheet)
        expectBackOnForm(sheet)

        // A tap outside asks first; Cancel keeps both the sheet and the page.
        openAbove(sheet, data.row, data.page)
        tapOutside()
        expectMessage("confirmExitWindow")
        answer("cancelButton")
        expectOpen(sheet)
        compare(sheet.pagedSheet.depth, 2)

        // Confirm leaves: the group is as opened, so nothing more is asked.
        tapOutside()
        expectMessage("confirmExitWindow")
        answer("confirmButton")
        compare(host.count, 0)
        expectClosed(sheet)
    }

    function test_a_tap_outside_on_the_form_asks_nothing_of_an_unchanged_group() {
        const id = newProfile("Outside")
        Override4Fixture.storeGroups(id, ["Alpha"])
        const page = openPage(id)
        const sheet = openEditor(page, "Alpha")
        tapOutside()
        compare(host.count, 0)
        expectClosed(sheet)
    }

    function test_the_route_back_request_takes_the_sheet_way() {
        const id = newProfile("Route back")
        Override4Fixture.storeGroups(id, ["Alpha"])
        const page = openPage(id)
        const sheet = openEditor(page, "Alpha")
        openAbove(sheet, "row_icon", "iconEditPage")
        routeOf(sheet).dismiss()
        expectBackOnForm(sheet)
        typeInto(sheet, "filter", ["f"])
        routeOf(sheet).dismiss()
        expectMessage("dataChangedSave")
        answer("cancelButton")
        expectClosed(sheet)
    }

    function test_the_icon_text_applies_only_through_the_icon_pages_own_back() {
        const id = newProfile("Icon")
        Override4Fixture.storeGroups(id, ["Alpha"])
        const page = openPage(id)
        const sheet = openEditor(page, "Alpha")
        const shown = () => findChild(sheet.form, "iconText").text

        // Back from the icon page drops what was typed there.
        let icon = openAbove(sheet, "row_icon", "iconEditPage")
        findChild(icon, "iconField").forceActiveFocus()
        for (const key of ["x", "y"])
            keyClick(key)
        back(sheet)
        expectBackOnForm(sheet)
        compare(shown(), "Optional")
        verify(!sheet.controller.changed)

        // The page's own back control brings the text.
        icon = openAbove(sheet, "row_icon", "iconEditPage")
        findChild(icon, "iconField").forceActiveFocus()
        keyClick("z")
        Press.press(testCase, () => findChild(icon, "sheetBack"))
        expectBackOnForm(sheet)
        compare(shown(), "z")
        verify(sheet.controller.changed)
    }

    function test_leaving_from_the_icon_page_saves_without_its_text() {
        const id = newProfile("Leave from icon")
        Override4Fixture.storeGroups(id, ["Alpha"])
        const page = openPage(id)
        const sheet = openEditor(page, "Alpha")
        typeInto(sheet, "url", ["h"])
        const icon = openAbove(sheet, "row_icon", "iconEditPage")
        findChild(icon, "iconField").forceActiveFocus()
        keyClick("q")
        tapOutside()
        expectMessage("confirmExitWindow")
        answer("confirmButton")
        expectMessage("dataChangedSave")
        answer("confirmButton")
        expectClosed(sheet)
        tryVerify(() => Override4Fixture.storedGroups(id, "url")[0] === "h", Press.patience, "the other change is saved")
        compare(Override4Fixture.storedGroups(id, "icon"), ["<null>"])
    }

    // ----- saving -----

    function test_a_refused_save_on_leaving_keeps_the_sheet_and_cancel_stores_nothing_data() {
        return [
            { tag: "new group without a name", opened: undefined, field: "filter", keys: ["f"],
              name: "", message: "proxyGroupNameEmpty" },
            { tag: "renamed onto another group", opened: "Alpha", field: "name",
              keys: [Qt.Key_Backspace, Qt.Key_Backspace, Qt.Key_Backspace, Qt.Key_Backspace,
                     Qt.Key_Backspace, "B", "e", "t", "a"],
              name: "Beta", message: "proxyGroupNameDuplicate" },
        ]
    }
    function test_a_refused_save_on_leaving_keeps_the_sheet_and_cancel_stores_nothing(data) {
        const id = newProfile("Refused " + data.tag)
        Override4Fixture.storeGroups(id, ["Alpha", "Beta"])
        const page = openPage(id)
        const sheet = openEditor(page, data.opened)
        typeInto(sheet, data.field, data.keys)
        back(sheet)
        expectMessage("dataChangedSave")
        answer("confirmButton")
        const message = expectMessage(data.message)
        verify(!findChild(message, "cancelButton").visible, "Confirm only")
        answer("confirmButton")
        compare(host.count, 0)
        expectOpen(sheet)
        compare(field(sheet, "name").text, data.name, "the input stays")
        compare(field(sheet, "filter").text, data.field === "filter" ? "f" : "")

        // The check action is refused the same way.
        pressCheck(sheet)
        expectMessage(data.message)
        answer("confirmButton")
        expectOpen(sheet)

        // Asked again, Cancel closes unsaved.
        back(sheet)
        expectMessage("dataChangedSave")
        answer("cancelButton")
        expectClosed(sheet)
        compare(Override4Fixture.storedGroups(id), ["Alpha", "Beta"])
        compare(Override4Fixture.storedGroups(id, "url"), ["<null>", "<null>"])
        compare(names(page), ["Alpha", "Beta"])
    }

    function test_saving_on_leaving_through_the_check_action_and_with_enter() {
        const id = newProfile("Save")
        const page = openPage(id)
        const ways = [
            { name: "One", save: sheet => { back(sheet); expectMessage("dataChangedSave"); answer("confirmButton") } },
            { name: "Two", save: sheet => pressCheck(sheet) },
            { name: "Three", save: sheet => keyClick(Qt.Key_Return) },
        ]
        const saved = []
        for (const way of ways) {
            const sheet = openEditor(page)
            verify(!findChild(sheet.form, "row_delete"), "a new group has no action section")
            typeInto(sheet, "name", way.name.split(""))
            way.save(sheet)
            expectClosed(sheet)
            compare(host.count, 0)
            saved.push(way.name)
            tryVerify(() => names(page).join() === saved.join(), Press.patience, way.name + " in the list")
            tryVerify(() => Override4Fixture.storedGroups(id).join() === saved.join(), Press.patience, way.name + " stored")
        }
        const orders = Override4Fixture.storedGroups(id, "order")
        compare(orders[0], "a0")
        verify(orders[0] < orders[1] && orders[1] < orders[2], orders.join())

        // A stored group opens with its action section.
        const sheet = openEditor(page, "Two")
        verify(findChild(sheet.form, "row_delete"))
        compare(field(sheet, "name").text, "Two")
        back(sheet)
        expectClosed(sheet)
    }

    function test_delete_removes_the_opened_group_only() {
        const id = newProfile("Delete")
        const keep = Override4Fixture.storeGroups(id, ["Alpha", "Beta"])[1]
        const page = openPage(id)
        const sheet = openEditor(page, "Alpha")
        // The name field no longer names the opened group.
        typeInto(sheet, "name", [Qt.Key_Backspace, Qt.Key_Backspace, Qt.Key_Backspace, Qt.Key_Backspace,
                                 Qt.Key_Backspace, "B", "e", "t", "a"])
        tapRow(sheet, "row_delete")
        expectMessage("confirmDeleteProxyGroup")
        answer("cancelButton")
        expectOpen(sheet)
        tapRow(sheet, "row_delete")
        expectMessage("confirmDeleteProxyGroup")
        answer("confirmButton")
        compare(host.count, 0, "closing after a delete asks nothing")
        expectClosed(sheet)
        tryCompare(page.rows, "count", 1)
        compare(names(page), ["Beta"])
        compare(Override4Fixture.storedGroups(id, "id"), [keep])
    }
}
