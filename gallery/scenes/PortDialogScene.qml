import QtQuick
import Quenzit

// The port dialog over the basic configuration, opened from its port row.
Item {
    id: scene
    property var host: null
    Component.onCompleted: GalleryState.reset()
    ConfigView { id: view; anchors.fill: parent; registry: GalleryState.registry; host: scene.host; userAgents: [] }
    onHostChanged: if (host) Qt.callLater(() => view.handleShowPortDialog())
}
