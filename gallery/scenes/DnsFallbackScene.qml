import QtQuick
import Quenzit

// The DNS page scrolled to its end: the fallback filter.
Item {
    id: scene
    property var host: null
    DnsView {
        id: page
        anchors.fill: parent
        holders: GallerySettings
        host: scene.host
        Component.onCompleted: Qt.callLater(() => page.list.positionViewAtEnd())
    }
}
