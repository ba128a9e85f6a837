import QtQuick
import Quenzit

// The DNS page from its top.
Item {
    id: scene
    property var host: null
    DnsView { anchors.fill: parent; holders: GallerySettings; host: scene.host }
}
