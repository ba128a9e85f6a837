import QtQuick
import Quenzit

// A proxy group's icon text: empty shows the placeholder, a Base64 payload is decoded from
// memory (keeping the previous picture until the new one is ready), and a web address goes
// through the icon file cache. Any other text (a local file, a resource) is never read.
Item {
    id: root

    property string src

    readonly property string kind: IconImages.kind(src)

    implicitWidth: 24
    implicitHeight: 24

    IconPlaceholder {
        anchors.centerIn: parent
        size: Math.min(root.width, root.height)
        visible: root.kind === "empty" || root.kind === "refused"
                 || (root.kind === "embedded" && !embedded.shown)
    }

    Item {
        id: embedded
        anchors.fill: parent
        visible: root.kind === "embedded"
        // The picture on screen: replaced only once the next one has decoded.
        property bool shown: false
        Image {
            id: memory
            anchors.fill: parent
            fillMode: Image.PreserveAspectFit
            cache: false
            asynchronous: true
            sourceSize: Qt.size(Math.ceil(Math.max(1, root.width) * Screen.devicePixelRatio),
                                Math.ceil(Math.max(1, root.height) * Screen.devicePixelRatio))
            source: root.kind === "embedded" ? IconImages.embeddedSource(root.src) : ""
            onStatusChanged: {
                if (status === Image.Ready)
                    embedded.shown = implicitWidth > 1 || implicitHeight > 1;
                else if (status === Image.Error)
                    embedded.shown = false;
            }
        }
    }

    ImageCacheWidget {
        anchors.fill: parent
        visible: root.kind === "network"
        url: root.kind === "network" ? root.src : ""
    }
}
