import QtQuick
import QtQuick.Controls
import Quenzit

ApplicationWindow {
    id: root
    objectName: "mainWindow"
    title: "Quenzit"
    width: 900
    height: 640
    minimumWidth: 380
    minimumHeight: 400
    visible: true
    color: Theme.surface

    // Dialogs over the app (see DialogHost): showCommonDialog answers a promise of the closing
    // value (null when dismissed); showMessage answers true, false or null. openCommonDialog and
    // commonDialogClosed serve callers without promises.
    signal commonDialogClosed(int id, var value)
    function showCommonDialog(component, props, filter) {
        return dialogHost.showCommonDialog(component, props, filter)
    }
    function openCommonDialog(component, props, filter) {
        return dialogHost.openCommonDialog(component, props, filter)
    }
    function showMessage(message, title, cancelable) {
        return dialogHost.showMessage(message, title, cancelable)
    }
    readonly property alias dialogHost: dialogHost

    readonly property alias statusManager: statusManager

    // Start-up turns the home shell on once the holders are there; without them the window
    // shows its title alone.
    property bool homeVisible: false

    // The window's events and the app's lifecycle; `resumed` says whether the app is in front.
    WindowManagerElement {
        window: root
    }
    AppStateManagerElement {
        id: appStateManager
    }
    // The kernel's events: status, logs, requests and the refresh after delay tests.
    CoreManagerElement {
        resumed: appStateManager.resumed
    }

    ThemeManager {
        id: appContent
        anchors.fill: parent

        HoverHandler {
            onPointChanged: appStateManager.pointerHover()
        }

        // The content below the app's own title bar; status messages over all of it.
        WindowHeaderContainer {
            anchors.fill: parent

            StatusManager {
                id: statusManager
                anchors.fill: parent

                Label {
                    visible: !root.homeVisible
                    anchors.centerIn: parent
                    text: root.title
                    font.pixelSize: 24
                    color: Theme.onSurface
                }
                Loader {
                    objectName: "homeLoader"
                    anchors.fill: parent
                    active: root.homeVisible
                    sourceComponent: AccelRoot {}
                }
            }
        }
    }

    // Ctrl+W closes the window like its close button (to the tray or out of the app).
    Shortcut {
        sequence: "Ctrl+W"
        context: Qt.ApplicationShortcut
        onActivated: {
            if (typeof systemAction !== "undefined" && systemAction)
                systemAction.handleBackOrExit()
        }
    }

    DialogHost {
        id: dialogHost
        anchors.fill: parent
        backdrop: appContent
        onCommonDialogClosed: (id, value) => root.commonDialogClosed(id, value)
    }
}
