import QtQuick
import QtTest
import Quenzit
import "../press.js" as Press

TestCase {
    id: testCase
    name: "EditorPage"
    width: 900
    height: 640
    visible: true
    when: windowShown

    readonly property string profile: "mixed-port: 7890\nproxies:\n- name: a\n  type: ss\nrules:\n  - MATCH,DIRECT"

    Component {
        id: importerComponent
        QtObject {
            signal textReady(int id, string text)
            signal failed(int id, string message)
            signal cancelled(int id)
            property int nextId: 1
            property int lastId: 0
            property var urls: []
            function fetchUrl(url) { urls = urls.concat([url]); lastId = nextId++; return lastId }
            function pickFile() { lastId = nextId++; return lastId }
            function urlError(text) { return text.length === 0 ? "emptyTip" : (text.startsWith("https://") ? "" : "urlTip") }
        }
    }
    Component {
        id: pageComponent
        EditorPage { width: 900; height: 640 }
    }

    property var saved: []
    property var notices: []

    function makePage(properties) {
        saved = []
        notices = []
        const importer = createTemporaryObject(importerComponent, testCase)
        const all = Object.assign({
            title: "script",
            content: profile,
            languages: ["yaml"],
            titleEditable: true,
            supportRemoteDownload: true,
            saveCallback: (page, title, text) => saved.push({ title: title, text: text }),
            importer: importer,
            showDialog: (component, props) => Promise.resolve("https://example.com/p.yaml"),
            showNotifier: text => notices.push(text),
        }, properties)
        const page = createTemporaryObject(pageComponent, testCase, all)
        waitForRendering(page)
        return page
    }

    function test_a_page_without_onSave_has_no_save_or_import() {
        const page = makePage({ saveCallback: null })
        verify(page.readOnly)
        verify(!page.saveButton.visible)
        compare(page.menuItems.length, 3)
        verify(page.menuItems.every(item => item.subItems === undefined))
        verify(page.codeView.editor.readOnly)
    }

    function test_an_editable_page_offers_import() {
        const page = makePage({})
        compare(page.menuItems.length, 4)
        compare(page.menuItems[3].subItems.length, 2)
        compare(page.menuItems[1].onPressed, null, "nothing to undo yet")
    }

    function test_typing_and_deleting_disables_save_again() {
        const page = makePage({})
        verify(!page.saveButton.enabled)
        const editor = page.codeView.editor
        editor.forceActiveFocus()
        editor.cursorPosition = 0
        keyClick(Qt.Key_X)
        verify(page.saveButton.enabled)
        keyClick(Qt.Key_Backspace)
        compare(page.text, profile)
        verify(!page.saveButton.enabled, "compared with the opened text")
        verify(page.document.canUndo)
    }

    function test_the_title_alone_enables_save_and_saving_hands_both_texts() {
        const page = makePage({})
        page.titleField.text = "renamed"
        verify(page.saveButton.enabled)
        Press.press(testCase, page.saveButton)
        compare(saved.length, 1)
        compare(saved[0].title, "renamed")
        compare(saved[0].text, profile)
        verify(page.saveButton.enabled, "the saved text does not become the reference")
    }

    function test_no_21st_title_character() {
        const page = makePage({ title: "" })
        page.titleField.forceActiveFocus()
        for (let i = 0; i < 25; ++i)
            keyClick(Qt.Key_A)
        compare(page.titleField.text.length, 20)
    }

    function test_a_fixed_title_cannot_be_edited() {
        const page = makePage({ titleEditable: false })
        verify(!page.titleField.enabled)
    }

    function test_crlf_content_opens_with_save_disabled() {
        const page = makePage({ content: "a: 1\r\nb: 2\r\n" })
        compare(page.text, "a: 1\nb: 2\n")
        verify(!page.saveButton.enabled)
    }

    function test_late_content_lifts_the_cover_and_leaves_no_undo() {
        const page = makePage({ content: null, saveCallback: null })
        verify(page.loading)
        verify(findChild(page, "loadingCover") !== null)
        compare(page.text, "")
        page.content = profile
        tryCompare(page, "text", profile)
        verify(!page.loading)
        verify(!page.document.canUndo)
        tryVerify(() => findChild(page, "loadingCover") === null, Press.patience, "the cover fades out")
    }

    function test_an_empty_download_empties_the_text_and_undo_restores_it() {
        const page = makePage({})
        let done = false
        page.importFromUrl().then(() => done = true)
        tryVerify(() => done)
        compare(page.importer.urls, ["https://example.com/p.yaml"])
        page.importer.textReady(page.importer.lastId, "")
        compare(page.text, "")
        verify(page.saveButton.enabled)
        page.undo()
        compare(page.text, profile)
    }

    function test_a_failed_import_shows_its_error_and_keeps_the_text() {
        const page = makePage({})
        page.importFromFile()
        page.importer.failed(page.importer.lastId, "The file is not UTF-8 text")
        compare(notices, ["The file is not UTF-8 text"])
        compare(page.text, profile)
        page.importer.textReady(page.importer.lastId, "late")
        compare(page.text, profile, "an answered request is not taken twice")
    }

    function test_find_shows_none_then_1_of_1() {
        const page = makePage({})
        page.openFind()
        const panel = page.findPanel
        compare(panel.height, 60)
        const result = findChild(panel, "findResult")
        compare(result.text, "none")
        verify(!findChild(panel, "findNext").enabled)
        page.findController.searchText = "MATCH"
        compare(result.text, "1/1")
        verify(findChild(panel, "findNext").enabled)
        compare(page.codeView.editor.selectedText, "MATCH")
        page.findController.searchText = "a"
        const count = page.findController.matchCount
        verify(count > 1)
        while (page.findController.currentIndex !== count - 1)
            page.findController.next()
        compare(result.text, count + "/" + count)
        page.findController.next()
        compare(result.text, "1/" + count, "past the last wraps to the first")
        page.findController.previous()
        compare(result.text, count + "/" + count, "before the first wraps to the last")
    }

    // With the find panel open, the user goes back to the text and types: the matches follow the
    // text, but the cursor stays where the user types instead of jumping to the match.
    function test_typing_with_the_find_panel_open_keeps_the_cursor() {
        const page = makePage({})
        page.openFind()
        page.findController.searchText = "MATCH"
        const editor = page.codeView.editor
        compare(editor.selectedText, "MATCH")
        tryVerify(() => page.findPanel.searchField.activeFocus)

        editor.forceActiveFocus()
        editor.cursorPosition = 0
        keyClick(Qt.Key_X)
        keyClick(Qt.Key_Y)
        compare(page.text.slice(0, 3), "xym")
        compare(editor.cursorPosition, 2)
        compare(editor.selectedText, "")
        compare(page.findController.resultText, "1/1", "the match is still counted")

        page.findController.next()
        compare(editor.selectedText, "MATCH", "next still selects the match")
    }

    function test_the_find_panel_takes_two_rows_on_a_mobile_view() {
        const page = makePage({ isMobileView: true })
        page.openFind()
        compare(page.findPanel.height, 112)
        Press.press(testCase, () => findChild(page.findPanel, "findClose"))
        compare(page.findPanel.height, 0)
    }

    function test_right_click_menus_data() {
        return [
            { tag: "editable", readOnly: false, entries: ["paste"] },
            { tag: "read-only", readOnly: true, entries: [] },
        ]
    }
    function test_right_click_menus(data) {
        const page = makePage(data.readOnly ? { saveCallback: null } : {})
        const editor = page.codeView.editor
        Press.press(testCase, editor, { x: 40, y: 10, button: Qt.RightButton })
        compare(page.selectionMenu.entries, data.entries)
        compare(page.selectionMenu.shown, data.entries.length > 0)
        editor.select(0, 5)
        const withSelection = data.readOnly ? ["copy", "selectAll"] : ["copy", "paste", "cut", "selectAll"]
        Press.press(testCase, editor, { x: 40, y: 10, button: Qt.RightButton })
        compare(page.selectionMenu.entries, withSelection)
        Press.press(testCase, () => findChild(page.selectionMenu, "menu_copy"))
        verify(!page.selectionMenu.shown)
    }

    function gutterRow(page, row) {
        return findChild(page.codeView.gutter, "line_" + row)
    }

    function test_folding_takes_the_lines_off_the_screen_and_undo_opens_them() {
        const page = makePage({})
        const document = page.document
        const editor = page.codeView.editor
        tryVerify(() => document.rowInfo(1).region === 3, Press.patience, "regions follow the text shortly after")
        verify(!findChild(gutterRow(page, 3), "foldMarker").visible, "a line that starts no block")
        const marker = findChild(gutterRow(page, 1), "foldMarker")
        verify(marker.visible)
        compare(marker.name, "expand_more")
        const rulesY = editor.positionToRectangle(profile.indexOf("rules:")).y
        const height = editor.contentHeight
        compare(editor.lineCount, 6)

        Press.press(testCase, marker)
        verify(document.isFolded(1))
        compare(editor.lineCount, 4)
        const lineHeight = page.codeView.lineHeight
        fuzzyCompare(editor.contentHeight, height - 2 * lineHeight, 2)
        const shownRules = editor.text.indexOf("rules:")
        fuzzyCompare(editor.positionToRectangle(shownRules).y, rulesY - 2 * lineHeight, 2)
        tryVerify(() => gutterRow(page, 2) !== null)
        compare(findChild(gutterRow(page, 1), "foldMarker").name, "chevron_right")
        compare(findChild(gutterRow(page, 2), "lineNumber").text, "5", "numbers skip the folded lines")
        compare(page.text, profile)

        // Typing after the fold lands in the text's line; undo opens the fold and takes it back.
        editor.forceActiveFocus()
        editor.cursorPosition = shownRules
        keyClick(Qt.Key_X)
        compare(page.text, profile.replace("rules:", "xrules:"))
        verify(page.canSave)
        keySequence(StandardKey.Undo)
        compare(page.text, profile)
        verify(!document.isFolded(1))
        compare(editor.lineCount, 6)
        compare(editor.text, profile)
        verify(!page.canSave)
    }

    // 1501 lines: the text item holds a window of them.
    readonly property string longProfile: {
        const lines = ["proxies:"]
        for (let i = 0; i < 500; ++i)
            lines.push("- name: node " + i, "  type: ss", "  port: " + (1000 + i))
        return lines.join("\n")
    }
    function scrollToRow(page, row) {
        const flickable = page.codeView.flickable
        flickable.contentY = Math.min(row * page.codeView.lineHeight, flickable.contentHeight - flickable.height)
    }

    function test_a_long_text_shows_a_window_at_the_rows_in_view() {
        const page = makePage({ content: longProfile })
        const view = page.codeView
        const editor = view.editor
        verify(editor.lineCount < 400, "the text item holds " + editor.lineCount + " lines")
        compare(page.document.rowCount, 1501)
        fuzzyCompare(view.flickable.contentHeight, 1501 * view.lineHeight + 8, 2)
        compare(page.text, longProfile)
        scrollToRow(page, 1200)
        verify(page.document.windowRow > 1000)
        // Row 1201 sits at its own height and the gutter numbers it as the text's line.
        const at = page.document.shownPosition(longProfile.indexOf("node 400\n"))
        verify(at >= 0)
        fuzzyCompare(editor.y + editor.positionToRectangle(at).y, 1201 * view.lineHeight + 4, 2)
        tryVerify(() => gutterRow(page, 1201) !== null)
        compare(findChild(gutterRow(page, 1201), "lineNumber").text, "1202")
        // The text's start and end lie beyond the window.
        editor.forceActiveFocus()
        keyPress(Qt.Key_End, Qt.ControlModifier)
        keyRelease(Qt.Key_End, Qt.ControlModifier)
        compare(page.document.textPosition(editor.cursorPosition), longProfile.length)
        keyPress(Qt.Key_Home, Qt.ControlModifier)
        keyRelease(Qt.Key_Home, Qt.ControlModifier)
        compare(page.document.textPosition(editor.cursorPosition), 0)
        compare(page.document.windowRow, 0)
        verify(page.codeView.flickable.contentY <= 4, "scrolled to the top")
    }

    function test_keys_across_the_window_act_on_the_whole_text_data() {
        const typedAt = longProfile.indexOf("node 3\n") + 5
        return [
            { tag: "a cursor scrolled away comes back for typing", keys: [Qt.Key_Z], selectAll: false,
              expected: longProfile.slice(0, typedAt) + "z" + longProfile.slice(typedAt), cursor: typedAt + 1 },
            { tag: "undo after scrolling away takes the typing back", keys: [Qt.Key_Z, "undo"], selectAll: false,
              expected: longProfile, cursor: typedAt },
            { tag: "select all and type replaces the whole text", keys: [Qt.Key_Q], selectAll: true, expected: "q",
              cursor: 1 },
            { tag: "select all, type and undo", keys: [Qt.Key_Q, "undo"], selectAll: true, expected: longProfile,
              cursor: longProfile.length },
        ]
    }
    function test_keys_across_the_window_act_on_the_whole_text(data) {
        const page = makePage({ content: longProfile })
        const editor = page.codeView.editor
        editor.forceActiveFocus()
        editor.cursorPosition = longProfile.indexOf("node 3\n") + 5
        if (data.selectAll)
            keySequence(StandardKey.SelectAll)
        scrollToRow(page, 1200)
        verify(page.codeView.parked)
        // The text item still holds a position in its window while the cursor is parked; no cursor
        // shows there.
        const caret = findChild(editor, "codeCursor")
        verify(caret !== null)
        verify(!caret.visible, "no cursor blinks at the window's first row")
        for (const key of data.keys) {
            if (key === "undo") {
                scrollToRow(page, 1200)
                keySequence(StandardKey.Undo)
            } else {
                keyClick(key)
            }
        }
        compare(page.text, data.expected)
        verify(!page.codeView.parked)
        tryVerify(() => caret.visible, Press.patience, "the cursor shows again where the change was")
        compare(page.document.textPosition(editor.cursorPosition), data.cursor, "the cursor is where the change was")
        const rect = editor.positionToRectangle(editor.cursorPosition)
        const flickable = page.codeView.flickable
        verify(editor.y + rect.y >= flickable.contentY - 1 && editor.y + rect.y < flickable.contentY + flickable.height,
               "and in view")
    }

    function test_select_all_copies_and_cuts_the_whole_text() {
        const page = makePage({ content: longProfile })
        const editor = page.codeView.editor
        editor.forceActiveFocus()
        keySequence(StandardKey.SelectAll)
        scrollToRow(page, 1200)
        keySequence(StandardKey.Copy)
        compare(Clipboard.text(), longProfile)
        // A selection from the top to a row far below, cut while the view is elsewhere.
        const end = longProfile.indexOf("- name: node 450")
        page.codeView.setSelection(0, end)
        scrollToRow(page, 10)
        verify(page.codeView.parked)
        keySequence(StandardKey.Cut)
        compare(Clipboard.text(), longProfile.slice(0, end))
        compare(page.text, longProfile.slice(end))
        page.undo()
        compare(page.text, longProfile)
    }

    function test_a_find_hit_outside_the_window_moves_the_window_to_it() {
        const page = makePage({ content: longProfile })
        page.openFind()
        page.findController.searchText = "node 480"
        compare(page.findController.resultText, "1/1")
        const editor = page.codeView.editor
        compare(editor.selectedText, "node 480")
        verify(page.document.windowRow > 1000)
        const flickable = page.codeView.flickable
        const y = editor.y + editor.positionToRectangle(editor.selectionStart).y
        verify(y >= flickable.contentY && y < flickable.contentY + flickable.height, "the hit shows")
    }

    function test_leaving_asks_onPop() {
        let asked = null
        const page = makePage({ popCallback: (context, title, text) => { asked = [title, text]; return false } })
        let answer = null
        page.askPop().then(value => answer = value)
        tryVerify(() => answer === false)
        compare(asked, ["script", profile])
        const free = makePage({})
        answer = null
        free.askPop().then(value => answer = value)
        tryVerify(() => answer === true)
    }
}
