import QtQuick
import QtTest
import Quenzit
import "../press.js" as Press

TestCase {
    id: testCase
    name: "ProfileViews"
    width: 800
    height: 700
    visible: true
    when: windowShown

    ProfileFakes { id: fakes }
    Component { id: hostComponent; DialogHost { anchors.fill: parent; z: 10 } }
    Component { id: addComponent; AddProfileView { width: 400 } }
    Component { id: editComponent; EditProfileView { width: 400; height: 600 } }
    Component { id: previewComponent; PreviewProfilePage { width: 600; height: 500 } }
    Component { id: pageComponent; ProfilesPage { width: 800; height: 700 } }
    Component { id: sheetComponent; ReorderProfilesSheet { width: 400; height: 500 } }
    Component { id: navigatorComponent; BaseNavigator { width: 400; height: 600 } }

    property var host: null

    function init() {
        host = createTemporaryObject(hostComponent, testCase)
    }

    function child(item, name) {
        const found = findChild(item, name)
        verify(found, name)
        return found
    }
    function dialogText(dialog) {
        return findChild(dialog, "messageText").text
    }
    function press(dialog, name) {
        Press.press(testCase, () => child(dialog, name))
    }
    function waitForDialog() {
        tryVerify(() => host.topDialog !== null)
        return host.topDialog
    }

    // ---- add chooser ----------------------------------------------------------------------------

    function test_the_url_dialog_refuses_an_empty_field_and_cancel_keeps_the_chooser() {
        const actions = createTemporaryObject(fakes.addActions, testCase)
        const view = createTemporaryObject(addComponent, testCase, { actions: actions, host: host })
        let closed = "pending"
        view._toAdd().then(value => closed = value)
        const dialog = waitForDialog()
        compare(dialog.title, "Import from URL")

        // Touched, emptied and left: the message shows; Submit does not close.
        dialog.field.forceActiveFocus()
        keyClick("x")
        keyClick(Qt.Key_Backspace)
        dialog.field.focus = false
        compare(child(dialog, "errorText").text, "cannot be empty")
        press(dialog, "submitButton")
        verify(host.topDialog === dialog)

        press(dialog, "cancelButton")
        tryVerify(() => closed === null)
        compare(actions.calls, [])
        verify(view.visible)
    }

    function test_a_url_is_handed_on_as_typed_and_other_text_is_refused() {
        const actions = createTemporaryObject(fakes.addActions, testCase)
        const view = createTemporaryObject(addComponent, testCase, { actions: actions, host: host })
        view._toAdd()
        const dialog = waitForDialog()
        dialog.field.text = "sub.example.com/x"
        dialog.submit()
        compare(child(dialog, "errorText").text, "must be a url")
        dialog.field.text = "ftp://files.example.org/p.yaml"
        dialog.submit()
        tryVerify(() => actions.calls.length === 1)
        compare(actions.calls, ["url:ftp://files.example.org/p.yaml"])

        Press.press(testCase, () => child(view, "qrcodeItem"))
        Press.press(testCase, () => child(view, "fileItem"))
        compare(actions.calls.slice(1), ["qr", "file"])
    }

    // ---- edit form ------------------------------------------------------------------------------

    function makeEdit(fields) {
        // Outlives the view, which reads it until it is gone.
        const model = fakes.editModel.createObject(testCase, fields || {})
        const closed = []
        const view = createTemporaryObject(editComponent, testCase, {
            model: model, host: host, closePage: result => closed.push(result) })
        waitForRendering(view)
        return { view: view, model: model, closed: closed }
    }

    function test_a_file_profile_shows_only_the_name_and_the_file_row() {
        const form = makeEdit({ hasUrl: false, url: "" })
        verify(form.view.nameField.visible)
        verify(!form.view.urlField.visible)
        verify(!child(form.view, "autoUpdateItem").visible)
        verify(!form.view.intervalField.visible)
        verify(child(form.view, "fileRow").visible)
        verify(child(form.view, "fileDesc").text.indexOf("2") === 0)
    }

    function test_switching_auto_update_off_and_on_keeps_the_interval_text() {
        const form = makeEdit()
        verify(form.view.intervalField.visible)
        form.view.intervalField.text = "45"
        form.view.intervalField.textEdited()
        compare(form.model.intervalText, "45")
        form.view._setAutoUpdate(false)
        tryVerify(() => !form.view.intervalField.visible)
        form.view._setAutoUpdate(true)
        tryVerify(() => form.view.intervalField.visible)
        compare(form.view.intervalField.text, "45")
    }

    function test_invalid_fields_show_their_messages_and_store_nothing() {
        const form = makeEdit({ label: "", url: "nope" })
        form.view._handleConfirm()
        compare(form.model.saves, [])
        const errors = []
        for (const name of ["nameError", "urlError", "intervalError"])
            errors.push(form.view[name])
        compare(errors, ["Please input the profile name", "Please input a valid profile URL", ""])
    }

    function test_back_with_pending_content_asks_and_cancel_leaves_without_saving() {
        const form = makeEdit()
        compare(form.view.confirmPop(), true)
        form.model.acceptEditorText("proxies: []\n")
        compare(form.view.confirmPop(), false)
        const dialog = waitForDialog()
        compare(dialogText(dialog), "The file has been modified. Do you want to save the changes?")
        press(dialog, "cancelButton")
        tryCompare(form.closed, "length", 1)
        compare(form.model.saves, [])
    }

    function test_an_upload_on_an_auto_updated_url_profile_asks_and_either_answer_saves() {
        for (const answer of ["confirmButton", "cancelButton"]) {
            const form = makeEdit({ asksToDisableAutoUpdate: true })
            form.view._uploadProfileFile()
            form.view._handleConfirm()
            const dialog = waitForDialog()
            compare(dialogText(dialog), "The profile has been modified. Do you want to disable auto update?")
            press(dialog, answer)
            tryVerify(() => form.model.saves.length === 1)
            compare(form.model.saves[0], answer === "confirmButton")
            tryCompare(form.closed, "length", 1)
        }
    }

    // The editor's save goes through the kernel's check: a refusal shows the kernel's message and
    // keeps the editor with the text as typed; an accepted text closes it and becomes pending.
    function test_a_text_the_kernel_refuses_keeps_the_editor_open_with_its_message() {
        const navigator = createTemporaryObject(navigatorComponent, testCase)
        navigator.push(Qt.createQmlObject("import QtQuick; Item {}", navigator))
        const model = fakes.editModel.createObject(testCase, {
            verdict: text => text.indexOf("[\n") >= 0 ? "yaml: line 1: did not find expected node content" : "" })
        const view = createTemporaryObject(editComponent, testCase, {
            model: model, host: host, navigator: navigator, closePage: () => {} })
        view._editProfileFile()
        tryVerify(() => navigator.depth === 2 && navigator.currentItem.saveCallback)
        const editor = navigator.currentItem
        editor.replaceText("rules: [\n")
        editor.save()
        const dialog = waitForDialog()
        compare(dialogText(dialog), "yaml: line 1: did not find expected node content")
        compare(model.checkedTexts, ["rules: [\n"])
        press(dialog, "confirmButton")
        tryVerify(() => host.topDialog === null)
        compare(navigator.currentItem, editor)
        compare(editor.text, "rules: [\n")
        compare(model.hasPendingContent, false)

        editor.replaceText("rules: []\n")
        editor.save()
        tryCompare(navigator, "depth", 1)
        tryCompare(model, "cachedText", "rules: []\n")
        verify(model.hasPendingContent)
    }

    function test_closing_the_form_has_the_profile_applied_again() {
        const form = makeEdit()
        const model = form.model
        form.view.destroy()
        tryCompare(model, "closes", 1)
    }

    // ---- preview --------------------------------------------------------------------------------

    function test_the_preview_is_read_only_and_takes_the_text_when_it_arrives() {
        const model = Qt.createQmlObject("import QtQuick; QtObject { property var content: null; property int starts: 0; function start() { starts += 1 } }", testCase)
        const page = createTemporaryObject(previewComponent, testCase, { model: model, title: "Work" })
        tryCompare(model, "starts", 1)
        verify(page.readOnly)
        verify(page.loading)
        verify(!page.saveButton.visible)
        model.content = "mixed-port: 7890\n"
        tryCompare(page, "text", "mixed-port: 7890\n")
        verify(!page.canSave)
        model.destroy()
    }

    // ---- profile list ---------------------------------------------------------------------------

    function makePage(profiles, fields) {
        const model = createTemporaryObject(fakes.listModel, testCase, Object.assign({ profiles: profiles }, fields || {}))
        const page = createTemporaryObject(pageComponent, testCase, { profilesState: model, host: host })
        waitForRendering(page)
        return { page: page, model: model }
    }

    function test_no_profile_shows_the_empty_state_and_only_the_add_button() {
        const list = makePage([])
        verify(child(list.page, "emptyState").item)
        verify(!child(list.page, "syncAllButton").visible)
        verify(!child(list.page, "sortButton").visible)
        verify(child(list.page, "addProfileButton"))
    }

    // The page opened again shows the part of the list the user left, also when the list arrives
    // after the page.
    function test_the_list_opens_again_where_the_user_left_it() {
        const many = []
        for (let i = 1; i <= 30; ++i)
            many.push(fakes.profile(i))
        const first = makePage(many)
        first.page.flick.movementStarted()
        first.page.flick.contentY = 400
        first.page.destroy()
        const again = makePage([])
        compare(again.page.flick.contentY, 0)
        again.model.profiles = many
        tryCompare(again.page.flick, "contentY", 400)
    }

    function test_cards_show_what_their_profile_has() {
        const list = makePage([
            fakes.profile("1", { url: "https://a.example.com", isUrl: true, subscriptionInfo: { upload: 1, download: 1, total: 100, expire: 0 } }),
            fakes.profile("2", { url: "https://b.example.com", isUrl: true }),
            fakes.profile("3"),
            fakes.profile("4", { url: "https://d.example.com", isUrl: true, updating: true })
        ], { currentProfileId: "1" })
        verify(child(list.page, "syncAllButton").visible)
        const card = id => child(list.page, "profileItem_" + id)
        verify(card("1").isSelected)
        verify(!card("2").isSelected)
        verify(child(card("1"), "subscriptionInfo").visible)
        verify(!child(card("2"), "subscriptionInfo").visible)
        verify(!child(card("3"), "subscriptionInfo").visible)
        verify(child(card("3"), "lastUpdateText").text.length > 0)

        const labels = items => items.map(entry => entry.label)
        compare(labels(card("2").menuItems), ["Edit", "Preview", "Sync", "More", "Delete"])
        compare(labels(card("2").menuItems[3].subItems), ["Override", "Copy link", "Export file"])
        compare(labels(card("3").menuItems), ["Edit", "Preview", "More", "Delete"])
        compare(labels(card("3").menuItems[2].subItems), ["Override", "Export file"])

        tryVerify(() => findChild(card("4"), "loading") !== null)
        verify(findChild(card("4"), "menu") === null)
        verify(findChild(card("2"), "menu") !== null)

        Press.press(testCase, () => card("2"))
        compare(list.model.currentProfileId, "2")
    }

    function test_copy_link_puts_the_url_on_the_clipboard() {
        const list = makePage([fakes.profile("2", { url: "https://b.example.com/sub", isUrl: true })])
        list.page._handleCopyLink(list.page.profiles[0])
        compare(Clipboard.text(), "https://b.example.com/sub")
    }

    function test_delete_asks_and_only_confirm_deletes() {
        const list = makePage([fakes.profile("1"), fakes.profile("2")], { currentProfileId: "1" })
        for (const answer of ["cancelButton", "confirmButton"]) {
            list.page._handleDeleteProfile(list.page.profiles[0])
            const dialog = waitForDialog()
            compare(dialogText(dialog), "Are you sure you want to delete the current Profile?")
            press(dialog, answer)
            tryVerify(() => host.topDialog === null)
            wait(50)
        }
        tryVerify(() => list.model.calls.length === 1)
        compare(list.model.calls, ["delete:1"])
    }

    function test_the_sync_all_button_refreshes_the_list() {
        const list = makePage([fakes.profile("1", { url: "https://a.example.com", isUrl: true })])
        Press.press(testCase, () => child(list.page, "syncAllButton"))
        compare(list.model.calls, ["updateProfiles:"])
    }

    // ---- reorder sheet --------------------------------------------------------------------------

    function test_one_profile_is_one_row_shaped_as_both_ends() {
        const sheet = createTemporaryObject(sheetComponent, testCase, { profiles: [fakes.profile("1")] })
        waitForRendering(sheet)
        const list = child(sheet, "reorderList")
        compare(list.count, 1)
        compare(child(sheet, "reorderRow_1").position, "startAndEnd")
    }

    function test_only_the_check_button_saves_the_new_order() {
        const saved = []
        let closes = 0
        const sheet = createTemporaryObject(sheetComponent, testCase, {
            profiles: [fakes.profile("1"), fakes.profile("2"), fakes.profile("3")],
            onSave: ids => saved.push(ids), closeSheet: () => closes += 1 })
        sheet.move(0, 3)
        compare(sheet.entries.map(e => e.id), ["2", "3", "1"])
        // Closing the sheet any other way hands nothing on.
        sheet.destroy()
        compare(saved, [])

        const again = createTemporaryObject(sheetComponent, testCase, {
            profiles: [fakes.profile("1"), fakes.profile("2"), fakes.profile("3")],
            onSave: ids => saved.push(ids), closeSheet: () => closes += 1 })
        again.move(0, 3)
        again._handleSave()
        compare(closes, 1)
        compare(saved, [["2", "3", "1"]])
    }
}
