import QtQuick
import QtQuick.Controls
import Quenzit

// The window start-up shows instead of the main interface when a step before it failed; it
// stays until the user closes it.
ApplicationWindow {
    id: window
    objectName: "initErrorWindow"
    title: "Init Failed"
    width: 800
    height: 600
    minimumWidth: 380
    minimumHeight: 400
    visible: true

    property string error
    property string stackTrace
    readonly property alias view: view
    readonly property alias copyButton: view.copyButton
    readonly property alias snackBar: view.snackBar
    readonly property alias scroller: view.scroller

    InitErrorView {
        id: view
        anchors.fill: parent
        error: window.error
        stackTrace: window.stackTrace
    }
}
