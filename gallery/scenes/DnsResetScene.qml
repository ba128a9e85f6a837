import QtQuick
import Quenzit

// The reset confirmation over the DNS page.
Item {
    id: scene
    property var host: null
    DnsView { id: page; anchors.fill: parent; holders: GallerySettings; host: scene.host }
    onHostChanged: if (host) Qt.callLater(() => page.reset())
}
