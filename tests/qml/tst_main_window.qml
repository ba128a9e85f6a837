import QtQuick
import QtTest
import Quenzit

TestCase {
    name: "MainWindow"

    function test_window_respects_minimum_size() {
        const window = createTemporaryObject(Qt.createComponent("qrc:/qt/qml/Quenzit/qml/Main.qml"), null)
        verify(window !== null, "the root window is created from the module")
        compare(window.minimumWidth, 380)
        compare(window.minimumHeight, 400)
        compare(window.title, "Quenzit")
    }
}
