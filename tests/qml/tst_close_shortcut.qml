import QtQuick
import QtTest
import Quenzit

TestCase {
    name: "CloseShortcut"
    when: windowShown

    function pressCtrlW(minimizeOnExit) {
        shellRecord.reset(minimizeOnExit)
        const window = createTemporaryObject(Qt.createComponent("qrc:/qt/qml/Quenzit/qml/Main.qml"), null)
        verify(window !== null)
        window.requestActivate()
        tryVerify(() => window.active, 5000, "the root window is active")
        keyClick(Qt.Key_W, Qt.ControlModifier)
        return window
    }

    function test_ctrl_w_hides_with_minimise_on_exit() {
        pressCtrlW(true)
        tryVerify(() => shellRecord.calls().length === 2)
        compare(shellRecord.calls(), ["save", "back"])
    }

    function test_ctrl_w_exits_with_minimise_on_exit_off() {
        pressCtrlW(false)
        tryVerify(() => {
            shellRecord.runDue()
            return shellRecord.calls().indexOf("exit") >= 0
        })
        compare(shellRecord.calls(), ["stopProxy", "destroyTray", "close", "exit"])
    }
}
