import QtQuick
import Quenzit

// The recorder showing a combination: Ctrl+Shift+W.
Item {
    id: scene
    property var host: null
    Component.onCompleted: GalleryState.reset()
    HotKeyView { id: view; anchors.fill: parent; registry: GalleryState.registry; host: scene.host }
    onHostChanged: if (host) Qt.callLater(() => view.showRecorder(
        { action: "proxy", key: 458778, modifiers: ["control", "shift"] }))
}
