import QtQuick
import Quenzit

// The recorder of an action without a binding, before any key.
Item {
    id: scene
    property var host: null
    Component.onCompleted: GalleryState.reset()
    HotKeyView { id: view; anchors.fill: parent; registry: GalleryState.registry; host: scene.host }
    onHostChanged: if (host) Qt.callLater(() => view.showRecorder({ action: "mode", key: null, modifiers: [] }))
}
