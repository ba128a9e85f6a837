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
    // The band at the top that the app's own title bar takes; tooltips stay below it.
    readonly property real titleBarHeight: windowChrome.header.height

    // Start-up turns the home shell on once the holders are there; without them the window
    // shows its title alone.
    property bool homeVisible: false

    WindowThemePalette {
        window: root
    }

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
            id: windowChrome
            anchors.fill: parent

            StatusManager {
                id: statusManager
                anchors.fill: parent

                // The title until the home is there: without holders for good, with them while
                // the home is still being built.
                Label {
                    visible: homeLoader.status !== Loader.Ready
                    anchors.centerIn: parent
                    text: root.title
                    font.pixelSize: Theme.textSize(24)
                    color: Theme.onSurface
                }
                // The home and everything it reaches are loaded and built after the first frame,
                // a piece per frame, so the window shows at once; by URL, so that not even their
                // types are read before then.
                Loader {
                    id: homeLoader
                    objectName: "homeLoader"
                    anchors.fill: parent
                    active: root.homeVisible
                    asynchronous: true
                    source: "accel/root/AccelRoot.qml"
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
