import QtQuick
import Quenzit

// The basic configuration with fresh settings.
Item {
    id: scene
    property var host: null
    Component.onCompleted: GalleryState.reset()
    ConfigView { anchors.fill: parent; registry: GalleryState.registry; host: scene.host; userAgents: [] }
}
