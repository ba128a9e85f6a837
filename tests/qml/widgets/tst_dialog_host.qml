import QtQuick
import QtQuick.Controls
import QtTest
import Quenzit
import "../press.js" as Press

TestCase {
    id: testCase
    name: "DialogHost"
    width: 800
    height: 600
    when: windowShown
    visible: true

    Component {
        id: hostComponent
        DialogHost { anchors.fill: parent }
    }

    Component {
        id: tallDialog
        CommonDialog {
            id: dialog
            title: "Tall"
            Rectangle { objectName: "tallContent"; width: parent.width; height: 2000; color: "grey" }
            actions: [CommonTextButton { objectName: "okButton"; text: "OK"; onClicked: dialog.close("ok") }]
        }
    }

    function settle(promise) {
        const state = { done: false, value: undefined }
        promise.then(value => { state.done = true; state.value = value })
        return state
    }

    function openTall(host) {
        const state = settle(host.showCommonDialog(tallDialog, {}))
        tryVerify(() => host.topDialog !== null)
        return state
    }

    function test_a_barrier_tap_settles_null() {
        const host = createTemporaryObject(hostComponent, testCase)
        const state = openTall(host)
        compare(host.count, 1)
        Press.press(testCase, () => findChild(host, "dialogBarrier"), { x: 10, y: 10 })
        tryVerify(() => state.done, Press.patience)
        compare(state.value, null)
        tryCompare(host, "count", 0)
    }

    // A page's action with its tooltip, under a host.
    Component {
        id: actionUnderHost
        Item {
            anchors.fill: parent
            property alias action: action
            property alias tip: tip
            property alias host: host
            CommonIconButton {
                id: action
                x: 700
                y: 300
                iconName: "replay"
                CommonToolTip { id: tip; text: "Reset"; visible: action.hovered }
            }
            DialogHost { id: host; anchors.fill: parent }
        }
    }

    // The action that opened a dialog lies under its barrier: it is no longer hovered, and its
    // tooltip does not stay up over the dialog.
    function test_the_barrier_takes_the_hover_from_what_lies_under_it() {
        const scene = createTemporaryObject(actionUnderHost, testCase)
        const centre = Qt.point(scene.action.width / 2, scene.action.height / 2)
        mouseMove(scene.action, centre.x, centre.y)
        tryVerify(() => scene.action.hovered && scene.tip.visible, Press.patience)
        openTall(scene.host)
        // The pointer stays where it was; the next move over the same spot meets the barrier.
        mouseMove(scene.action, centre.x + 1, centre.y)
        tryVerify(() => !scene.action.hovered, Press.patience)
        tryVerify(() => !scene.tip.visible, Press.patience)
    }

    function test_escape_settles_null() {
        const host = createTemporaryObject(hostComponent, testCase)
        const state = openTall(host)
        keyClick(Qt.Key_Escape)
        tryVerify(() => state.done, Press.patience)
        compare(state.value, null)
    }

    function test_a_tap_on_the_dialog_does_not_dismiss_and_an_action_closes_with_its_value() {
        const host = createTemporaryObject(hostComponent, testCase)
        const state = openTall(host)
        const dialog = host.topDialog
        Press.press(testCase, dialog, { y: 30 })
        wait(200)
        verify(!state.done, "the dialog stays open")
        const ok = findChild(dialog, "okButton")
        tryVerify(() => ok.visible && dialog.opacity > 0)
        Press.press(testCase, ok)
        tryVerify(() => state.done, Press.patience)
        compare(state.value, "ok")
    }

    function test_dialogs_stack_and_escape_closes_the_top_one() {
        const host = createTemporaryObject(hostComponent, testCase)
        const first = openTall(host)
        const second = settle(host.showMessage("second"))
        tryCompare(host, "count", 2)
        keyClick(Qt.Key_Escape)
        tryVerify(() => second.done, Press.patience)
        verify(!first.done)
        compare(second.value, null)
        tryCompare(host, "count", 1)
    }

    function test_the_content_box_follows_the_view() {
        const host = createTemporaryObject(hostComponent, testCase)
        const cases = [
            { name: "wide", w: 1000, h: 700, boxWidth: 300, boxHeight: 500 },
            { name: "narrow", w: 320, h: 600, boxWidth: 280, boxHeight: 500 },
            { name: "low", w: 800, h: 450, boxWidth: 300, boxHeight: 410 },
            { name: "tiny (no negative limit)", w: 30, h: 20, boxWidth: 0, boxHeight: 0 },
            { name: "before layout", w: 0, h: 0, boxWidth: 0, boxHeight: 0 },
        ]
        openTall(host)
        const dialog = host.topDialog
        for (const c of cases) {
            host.viewWidth = c.w
            host.viewHeight = c.h
            compare(dialog.contentFlickable.width, c.boxWidth, c.name)
            compare(dialog.contentFlickable.height, c.boxHeight, c.name)
            verify(dialog.contentFlickable.contentHeight >= 2000, "the content keeps its height and scrolls")
        }
    }

    function test_show_message() {
        const host = createTemporaryObject(hostComponent, testCase)
        const rows = [
            { button: "confirmButton", cancelable: true, expected: true },
            { button: "cancelButton", cancelable: true, expected: false },
        ]
        for (const row of rows) {
            const state = settle(host.showMessage("Are you sure?", "Delete", row.cancelable))
            tryVerify(() => host.topDialog !== null && host.topDialog.opacity !== 0)
            const dialog = host.topDialog
            compare(dialog.title, "Delete")
            compare(findChild(dialog, "messageText").text, "Are you sure?")
            const button = findChild(dialog, row.button)
            verify(button.visible, row.button)
            Press.press(testCase, button)
            tryVerify(() => state.done, Press.patience)
            compare(state.value, row.expected, row.button)
            tryCompare(host, "count", 0)
        }
    }

    function test_a_message_that_cannot_be_cancelled_has_no_cancel_and_a_default_title() {
        const host = createTemporaryObject(hostComponent, testCase)
        const state = settle(host.showMessage("<b>markup</b> stays text", undefined, false))
        tryVerify(() => host.topDialog !== null)
        const dialog = host.topDialog
        compare(dialog.title, L10n.tr.text("tip"))
        verify(!findChild(dialog, "cancelButton").visible, "no Cancel")
        compare(findChild(dialog, "messageText").textFormat, TextEdit.PlainText)
        Press.press(testCase, () => findChild(host, "dialogBarrier"), { x: 5, y: 5 })
        tryVerify(() => state.done, Press.patience)
        compare(state.value, null, "dismissing still gives nothing")
    }

    function test_the_id_form_reports_through_the_signal() {
        const host = createTemporaryObject(hostComponent, testCase)
        const spy = createTemporaryObject(signalSpy, testCase, { target: host, signalName: "commonDialogClosed" })
        const id = host.openCommonDialog(tallDialog, {}, false)
        verify(id > 0)
        tryVerify(() => host.topDialog !== null)
        host.topDialog.close(42)
        tryCompare(spy, "count", 1)
        compare(spy.signalArguments[0][0], id)
        compare(spy.signalArguments[0][1], 42)
    }

    Component { id: signalSpy; SignalSpy {} }

    // ---- Dialogs: a screen's own popups from anywhere ------------------------------------

    QtObject {
        id: requester
        signal asked()
    }
    Component {
        id: popupComponent
        Popup {
            objectName: "screenPopup"
            width: 100
            height: 100
            onClosed: destroy()
            Rectangle { objectName: "popupContent"; anchors.fill: parent; color: "grey" }
        }
    }
    Component {
        id: askingPage
        Item {
            id: page
            anchors.fill: parent
            property var opened: null
            // As the account screens do: a controller's signal opens the dialog.
            Connections {
                target: requester
                function onAsked() { page.opened = Dialogs.open(page, popupComponent, { width: 120 }) }
            }
        }
    }
    function test_a_signal_handler_opens_a_popup_that_shows_over_the_window_and_outlives_its_page() {
        const page = createTemporaryObject(askingPage, testCase)
        requester.asked()
        const popup = page.opened
        verify(popup !== null, "the popup was made")
        compare(popup.width, 120, "with the properties given")
        tryCompare(popup, "opened", true)
        verify(popup.parent === testCase.Overlay.overlay, "on the window's popup layer")
        const content = findChild(testCase.Overlay.overlay, "popupContent")
        verify(content && content.visible)
        page.destroy()
        wait(50)
        verify(popup.visible, "the popup stays when its page goes")
        popup.close()
        tryVerify(() => findChild(testCase.Overlay.overlay, "popupContent") === null)
    }
    function test_without_a_window_the_app_host_s_window_is_taken() {
        const host = createTemporaryObject(hostComponent, testCase)
        const popup = Dialogs.open(null, popupComponent, {})
        verify(popup !== null)
        tryCompare(popup, "opened", true)
        verify(popup.parent === testCase.Overlay.overlay)
        popup.close()
    }
}
