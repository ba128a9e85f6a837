import QtQuick
import Quenzit

// The network page over default settings.
Item {
    id: scene
    property var host: null
    NetworkView { anchors.fill: parent; holders: GallerySettings; host: scene.host }
}
