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

    // Two pictures take turns: a new payload decodes in the hidden one, and the shown one is
    // replaced only when it is ready (or turns to the placeholder when it cannot be decoded).
    Item {
        id: embedded
        objectName: "embeddedPictures"
        anchors.fill: parent
        visible: root.kind === "embedded"
        property bool shown: false
        property int front: 0
        readonly property url wanted: root.kind === "embedded" ? IconImages.embeddedSource(root.src) : ""
        readonly property Image frontImage: front === 0 ? first : second
        readonly property Image backImage: front === 0 ? second : first

        function settle(image) {
            if (image !== backImage || image.source !== wanted)
                return
            if (image.status === Image.Ready) {
                front = 1 - front
                shown = image.implicitWidth > 1 || image.implicitHeight > 1
            } else if (image.status === Image.Error) {
                front = 1 - front
                shown = false
            }
        }
        function load() {
            if (wanted.toString() === "") {
                shown = false
                return
            }
            if (frontImage.source === wanted)
                return
            backImage.source = wanted
            settle(backImage)
        }
        onWantedChanged: load()
        Component.onCompleted: load()

        Image {
            id: first
            anchors.fill: parent
            visible: embedded.front === 0 && embedded.shown
            fillMode: Image.PreserveAspectFit
            cache: false
            asynchronous: true
            sourceSize: Qt.size(Math.ceil(Math.max(1, root.width) * Screen.devicePixelRatio),
                                Math.ceil(Math.max(1, root.height) * Screen.devicePixelRatio))
            onStatusChanged: embedded.settle(first)
        }
        Image {
            id: second
            anchors.fill: parent
            visible: embedded.front === 1 && embedded.shown
            fillMode: Image.PreserveAspectFit
            cache: false
            asynchronous: true
            sourceSize: first.sourceSize
            onStatusChanged: embedded.settle(second)
        }
    }

    ImageCacheWidget {
        anchors.fill: parent
        visible: root.kind === "network"
        url: root.kind === "network" ? root.src : ""
    }
}
