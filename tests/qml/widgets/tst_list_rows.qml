import QtQuick
import QtTest
import Quenzit
import "../press.js" as Press

TestCase {
    id: testCase
    name: "ListRows"
    width: 800
    height: 600
    when: windowShown
    visible: true

    property var reported: []
    function report(value) { reported = reported.concat([value]) }

    Component { id: hostComponent; DialogHost { anchors.fill: parent } }
    Component { id: rowComponent; ListItem { width: 400 } }
    Component { id: inputDialog; InputDialog {} }
    Component { id: addDialog; AddDialog {} }
    Component { id: optionsDialog; OptionsDialog {} }
    Component {
        id: switchRow
        ListItem {
            width: 400
            title: "Switch"
            delegate: SwitchRowDelegate { value: true; onChanged: value => testCase.report(value) }
        }
    }
    Component {
        id: radioGroup
        CommonRadioGroup {
            width: 400
            groupValue: "b"
            onChanged: value => testCase.report(value)
            Column {
                width: 400
                Repeater {
                    model: ["a", "b"]
                    ListItem {
                        required property string modelData
                        objectName: "radio_" + modelData
                        width: 400
                        title: modelData
                        delegate: RadioRowDelegate { value: modelData; onTap: () => testCase.report("row " + modelData) }
                    }
                }
            }
        }
    }

    function init() { reported = [] }

    function settle(promise) {
        const state = { done: false, value: undefined }
        promise.then(value => { state.done = true; state.value = value })
        return state
    }

    function open(host, component, props) {
        const state = settle(host.showCommonDialog(component, props))
        tryVerify(() => host.topDialog !== null)
        // Pressed where they are drawn: after the dialog's first frame.
        waitForRendering(host)
        return state
    }

    function test_switch_row_reports_and_never_writes() {
        const row = createTemporaryObject(switchRow, testCase)
        Press.press(testCase, row, { x: 100 })
        compare(reported, [false])
        const toggle = findChild(row, "rowSwitch")
        verify(toggle)
        compare(toggle.value, true, "the switch keeps showing the caller's value")
        Press.press(testCase, toggle)
        compare(reported, [false, false])
    }

    function test_plain_row_without_tap_ignores_taps() {
        const row = createTemporaryObject(rowComponent, testCase, { title: "Plain" })
        compare(row.form, "plain")
        verify(row.enabled)
        Press.press(testCase, row, { x: 100 })
        compare(reported, [])
        const tapped = createTemporaryObject(rowComponent, testCase, { title: "Tap", y: 100 })
        tapped.onTap = () => testCase.report("tap")
        Press.press(testCase, tapped, { x: 100 })
        compare(reported, ["tap"])
    }

    function test_form_follows_the_delegate_order() {
        const row = createTemporaryObject(rowComponent, testCase, { title: "x" })
        const unknown = Qt.createQmlObject("import QtQml; QtObject { readonly property string kind: 'other' }", row)
        row.delegate = unknown
        compare(row.form, "plain")
        row.delegate = Qt.createQmlObject("import Quenzit; SwitchRowDelegate {}", row)
        compare(row.form, "switch")
        compare(row._padding.right, 8)
        // The track ends where the other rows' parts and the dividers end.
        row.width = 320
        waitForRendering(row)
        const track = findChild(row, "rowSwitch")
        verify(track)
        compare(Math.round(track.mapToItem(row, track.width, 0).x), 320 - 16)
    }

    function test_chosen_radio_reports_null_and_row_runs_its_tap() {
        const group = createTemporaryObject(radioGroup, testCase)
        const chosen = findChild(group, "radio_b")
        const radio = findChild(chosen, "rowRadio")
        verify(radio.isChosen)
        Press.press(testCase, radio)
        compare(reported, [null])
        Press.press(testCase, () => findChild(findChild(group, "radio_a"), "rowRadio"))
        compare(reported, [null, "a"])
        const rowA = findChild(group, "radio_a")
        Press.press(testCase, rowA, { x: 200 })
        compare(reported, [null, "a", "row a"])
    }

    function test_input_row_passes_null_and_reset() {
        const host = createTemporaryObject(hostComponent, testCase)
        const row = createTemporaryObject(rowComponent, testCase, { title: "Port", host: host })
        row.delegate = Qt.createQmlObject("import Quenzit; InputRowDelegate { title: 'Port'; value: '1'; resetValue: '2' }", row)
        row.delegate.validator = text => text === "bad" ? "no" : null
        row.delegate.onChanged = value => testCase.report(value)
        Press.press(testCase, row, { x: 100 })
        tryVerify(() => host.topDialog !== null)
        verify(host.topDialog.offersReset)
        Press.press(testCase, () => findChild(host, "dialogBarrier"), { x: 5, y: 5 }) // outside: dismissed
        tryCompare(testCase, "reported", [null])
        Press.press(testCase, row, { x: 100 })
        tryVerify(() => host.topDialog !== null)
        const dialog = host.topDialog
        dialog.field.text = "bad"
        Press.press(testCase, () => findChild(dialog, "resetButton"))
        tryCompare(testCase, "reported", [null, "2"])
    }

    function test_input_dialog_buttons_and_validation() {
        const host = createTemporaryObject(hostComponent, testCase)
        let state = open(host, inputDialog, { title: "t", value: "a" })
        verify(findChild(host.topDialog, "cancelButton"))
        host.topDialog.field.text = ""
        Press.press(testCase, () => findChild(host.topDialog, "submitButton"))
        tryVerify(() => state.done)
        compare(state.value, "", "no validator: an empty text is returned")

        state = open(host, inputDialog, { title: "t", value: "a", resetValue: "a" })
        verify(findChild(host.topDialog, "cancelButton"), "equal to the reset value: Cancel")
        host.topDialog.validator = text => text === "a" ? "taken" : null
        Press.press(testCase, () => findChild(host.topDialog, "submitButton"))
        keyClick(Qt.Key_Return)
        wait(50)
        verify(!state.done, "a rejecting validator keeps the dialog open")
        compare(findChild(host.topDialog, "errorText").text, "taken")
        host.topDialog.field.text = " b "
        host.topDialog.field.forceActiveFocus()
        keyClick(Qt.Key_Return)
        tryVerify(() => state.done)
        compare(state.value, " b ", "returned as typed")
    }

    function test_add_dialog_checks() {
        const host = createTemporaryObject(hostComponent, testCase)
        let state = open(host, addDialog, { title: "Add", valueField: { label: "Value", value: "", validator: () => null } })
        host.topDialog.submit()
        compare(findChild(host.topDialog, "valueError").text, L10n.tr.format("emptyTip", L10n.tr.text("value")))
        host.topDialog.valueField = { label: "Value", value: "", validator: () => "mine" }
        host.topDialog.submit()
        compare(findChild(host.topDialog, "valueError").text, "mine", "the caller's message wins")
        verify(!state.done)
        Press.press(testCase, () => findChild(host, "dialogBarrier"), { x: 5, y: 5 })
        tryVerify(() => state.done)
        compare(state.value, null)

        state = open(host, addDialog, { title: "Add", keyField: { label: "Key", value: "k" }, valueField: { label: "Value", value: "v" } })
        host.topDialog.submit()
        tryVerify(() => state.done)
        compare(state.value.key, "k")
        compare(state.value.value, "v")
    }

    function test_options_dialog_returns_the_tapped_option() {
        const host = createTemporaryObject(hostComponent, testCase)
        let state = open(host, optionsDialog, { title: "o", options: ["a", "b"], value: "b" })
        const row = findChild(host.topDialog, "option1")
        Press.press(testCase, row, { x: row.width - 20 })
        tryVerify(() => state.done)
        compare(state.value, "b", "re-choosing the current option is no dismissal")

        state = open(host, optionsDialog, { title: "o", options: ["a", "b"], value: "b" })
        Press.press(testCase, () => findChild(findChild(host.topDialog, "option1"), "rowRadio"))
        tryVerify(() => state.done)
        compare(state.value, "b", "the chosen radio itself re-chooses too")

        state = open(host, optionsDialog, { title: "o", options: ["a", "b"], value: "z" })
        compare(findChild(findChild(host.topDialog, "option0"), "rowRadio").isChosen, false)
        compare(findChild(findChild(host.topDialog, "option1"), "rowRadio").isChosen, false)
        compare(host.topDialog.contentFlickable.contentY, 0)
        Press.press(testCase, () => findChild(host, "dialogBarrier"), { x: 5, y: 5 })
        tryVerify(() => state.done)
        compare(state.value, null)
    }

    Component {
        id: openFrame
        BaseNavigator {
            anchors.fill: parent
            initialItem: Column {
                property alias row: row
                ListItem {
                    id: row
                    width: 400
                    title: "Open"
                    delegate: OpenRowDelegate {
                        page: Component { Rectangle { objectName: "openedPage"; color: "white" } }
                        onChanged: value => testCase.report(value)
                    }
                }
            }
        }
    }

    function test_open_row_follows_the_view_size_at_the_tap() {
        const window = testCase.Window.window
        const oldWidth = window.width
        const navigator = createTemporaryObject(openFrame, testCase)
        const row = navigator.currentItem.row
        // Desktop-sized: a full page on the nearest navigator.
        window.width = 1280
        tryCompare(window.contentItem, "width", 1280)
        Press.press(testCase, row, { x: 100 })
        tryCompare(navigator, "depth", 2)
        navigator.popPage("from page")
        tryCompare(testCase, "reported", ["from page"])
        tryCompare(navigator, "busy", false)
        // Mobile-sized at the next tap: the container opens.
        window.width = 400
        tryCompare(window.contentItem, "width", 400)
        Press.press(testCase, row, { x: 100 })
        tryCompare(navigator, "overlayCount", 1)
        verify(navigator.currentItem.openContainerRoute === true, "the container is the top of the stack")
        navigator.maybePop("from container")
        tryCompare(testCase, "reported", ["from page", "from container"])
        // Wide again once the container has gone: the row still has its page to push.
        tryCompare(row.tile, "route", null)
        window.width = 1280
        tryCompare(window.contentItem, "width", 1280)
        Press.press(testCase, row, { x: 100 })
        tryCompare(navigator, "depth", 2)
        verify(navigator.currentItem.openContainerRoute !== true, "a page, not a container")
        window.width = oldWidth
    }
}
