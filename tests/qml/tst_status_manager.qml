import QtQuick
import QtQuick.Controls
import QtTest
import Quenzit
import "press.js" as Press

TestCase {
    id: testCase
    name: "StatusManager"
    width: 800
    height: 600
    when: windowShown
    visible: true

    Component {
        id: managerComponent
        StatusManager { anchors.fill: parent }
    }
    Component {
        id: hostComponent
        DialogHost { anchors.fill: parent }
    }

    // A dialog of a screen's own: modal, over a scrim, open until closed.
    Component {
        id: modalComponent
        Popup {
            modal: true
            dim: true
            x: 100
            y: 100
            width: 400
            height: 300
            closePolicy: Popup.NoAutoClose
        }
    }

    function currentCard(manager) {
        return manager.card
    }

    function test_a_swipe_removes_the_card_and_the_next_appears() {
        const manager = createTemporaryObject(managerComponent, testCase)
        manager.message("first")
        manager.message("second")
        tryVerify(() => manager.card && manager.card.message.text === "first")
        const card = manager.card
        tryVerify(() => card.opacity > 0.99 || card.parent.opacity > 0.99, Press.patience)
        mouseDrag(card.surface, card.surface.width / 2, card.surface.height / 2, card.surface.width * 0.6, 0)
        tryVerify(() => manager.model.messages.length === 1 && manager.model.messages[0].text === "second", Press.patience)
        tryVerify(() => manager.card && manager.card.message.text === "second", Press.patience)
    }

    function test_the_card_is_at_most_500_wide_and_a_long_text_stops_after_three_lines() {
        const manager = createTemporaryObject(managerComponent, testCase)
        manager.message("word ".repeat(400))
        tryVerify(() => manager.card !== null)
        const card = manager.card
        compare(card.surface.width, 500)
        const text = findChild(card, "statusText")
        compare(text.maximumLineCount, 3)
        verify(text.truncated, "the text is cut")
        compare(text.lineCount, 3)
        verify(card.surface.height >= 54)
        manager.anchors.fill = undefined
        manager.width = 300
        compare(card.surface.width, 300 - 24, "narrower than 500 it takes the available width")
    }

    function test_status_texts_with_markup_show_literally() {
        const manager = createTemporaryObject(managerComponent, testCase)
        manager.message("<img src=\"http://example.invalid/x.png\"><b>bold</b>")
        tryVerify(() => manager.card !== null)
        const text = findChild(manager.card, "statusText")
        compare(text.textFormat, Text.PlainText)
        compare(text.text, "<img src=\"http://example.invalid/x.png\"><b>bold</b>")
    }

    function test_the_action_button_removes_the_message_before_the_callback() {
        const manager = createTemporaryObject(managerComponent, testCase)
        let seen = "not run"
        manager.message("undo?", { label: "Undo", onPressed: () => { seen = manager.model.messages.length } })
        tryVerify(() => manager.card !== null)
        const button = findChild(manager.card, "statusAction")
        verify(button.visible)
        compare(button.text, "Undo")
        tryVerify(() => button.width > 0)
        Press.press(testCase, button)
        compare(seen, 0)
    }

    // A message raised while a modal dialog is open is drawn over its scrim, where a press reaches
    // it; the dialog stays open.
    function test_the_card_is_over_a_modal_dialog_and_takes_its_presses() {
        const manager = createTemporaryObject(managerComponent, testCase)
        const modal = createTemporaryObject(modalComponent, testCase)
        modal.open()
        tryVerify(() => modal.opened)
        let pressed = false
        manager.message("over the scrim", { label: "Retry", onPressed: () => { pressed = true } })
        tryVerify(() => manager.card !== null)
        const button = findChild(manager.card, "statusAction")
        tryVerify(() => button.visible && button.width > 0)
        tryVerify(() => manager.card.opacity > 0.99 || manager.card.parent.opacity > 0.99, Press.patience)
        Press.press(testCase, button)
        verify(pressed, "the press reached the card, not the scrim")
        verify(modal.opened)
    }

    function test_the_shortcut_finds_the_manager() {
        const manager = createTemporaryObject(managerComponent, testCase)
        const inner = createTemporaryQmlObject("import QtQuick; Item {}", manager)
        ContextShortcuts.showNotifier(inner, "through the shortcut")
        compare(manager.model.messages.length, 1)
        compare(manager.model.messages[0].text, "through the shortcut")
    }

    function settle(promise) {
        const state = { done: false, value: undefined }
        promise.then(value => { state.done = true; state.value = value })
        return state
    }

    function test_updating_messages_dialog_lists_entries_in_order_and_confirms_true() {
        const host = createTemporaryObject(hostComponent, testCase)
        const url = "qrc:/qt/qml/Quenzit/qml/widgets/UpdatingMessagesDialog.qml"
        const state = settle(host.showCommonDialog(url, {
            messages: [{ label: "Home", message: "timed out" }, { label: "Work", message: "<b>403</b>" }]
        }))
        tryVerify(() => host.topDialog !== null && host.topDialog.opacity > 0)
        const dialog = host.topDialog
        compare(dialog.title, L10n.tr.text("tip"))
        const list = findChild(dialog, "updatingMessagesList")
        compare(list.count, 2)
        list.currentIndex = 1
        compare(list.itemAtIndex(0).children[1].children[0].text, "Home")
        compare(list.itemAtIndex(1).children[1].children[1].text, "<b>403</b>")
        verify(list.height <= 200)
        Press.press(testCase, () => findChild(dialog, "confirmButton"))
        tryVerify(() => state.done, Press.patience)
        compare(state.value, true)

        const empty = settle(host.showCommonDialog(url, { messages: [] }))
        tryVerify(() => host.topDialog !== null)
        compare(findChild(host.topDialog, "updatingMessagesList").count, 0)
        keyClick(Qt.Key_Escape)
        tryVerify(() => empty.done, Press.patience)
        compare(empty.value, null)
    }

    function test_a_rich_message_shows_escaped_markup_literally() {
        const host = createTemporaryObject(hostComponent, testCase)
        const url = "qrc:/qt/qml/Quenzit/qml/widgets/MessageDialog.qml"
        settle(host.showCommonDialog(url, { message: "&lt;a href=&quot;x&quot;&gt;link&lt;/a&gt;", richText: true }))
        tryVerify(() => host.topDialog !== null)
        const text = findChild(host.topDialog, "messageText")
        compare(text.getText(0, text.length), "<a href=\"x\">link</a>")
        compare(text.linkAt(5, 5), "")
        compare(host.topDialog.title, L10n.tr.text("tip"))
    }
}
