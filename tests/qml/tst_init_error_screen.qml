import QtQuick
import QtTest
import Quenzit
import "press.js" as Press

TestCase {
    id: testCase
    name: "InitErrorScreen"
    when: windowShown

    function makeScreen(error, trace) {
        const component = Qt.createComponent("qrc:/qt/qml/Quenzit/qml/InitErrorScreen.qml")
        verify(component.status === Component.Ready, component.errorString())
        const screen = createTemporaryObject(component, null, { error: error, stackTrace: trace })
        verify(screen !== null)
        waitForRendering(screen.contentItem)
        return screen
    }

    function test_an_empty_error_still_shows_both_sections() {
        const screen = makeScreen("", "")
        verify(findChild(screen.contentItem, "errorDetailsLabel").visible)
        verify(findChild(screen.contentItem, "stackTraceLabel").visible)
        compare(findChild(screen.contentItem, "errorText").text, "")
        compare(screen.title, "Init Failed")
    }

    function test_copying_twice_puts_the_report_on_the_clipboard_each_time() {
        const screen = makeScreen("damaged settings", "#step GlobalState.init")
        const report = "=== ERROR ===\ndamaged settings\n\n=== STACK TRACE ===\n#step GlobalState.init"
        for (let time = 1; time <= 2; ++time) {
            Clipboard.setText("")
            Press.press(testCase, screen.copyButton)
            compare(Clipboard.text(), report)
            verify(screen.snackBar.visible)
            compare(screen.snackBar.message, "Error details copied to clipboard")
            compare(screen.snackBar.shownCount, time)
        }
    }

    function test_a_long_trace_scrolls_while_the_button_stays() {
        const lines = []
        for (let i = 0; i < 400; ++i)
            lines.push("#" + i + " frame")
        const screen = makeScreen("boom", lines.join("\n"))
        const scroller = screen.scroller
        verify(scroller.contentHeight > scroller.height * 3)
        scroller.contentY = scroller.contentHeight - scroller.height
        waitForRendering(screen.contentItem)
        const button = screen.copyButton
        verify(button.visible)
        const place = button.mapToItem(screen.contentItem, 0, 0)
        verify(place.y + button.height <= screen.contentItem.height, "the button stays inside the window")
    }
}
