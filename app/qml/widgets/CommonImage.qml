import QtQuick
import Quenzit

// A local picture file: SVG through the SVG renderer, anything else decoded as a bitmap at the
// drawn size by the shared decode cache. When the picture cannot be decoded or drawn,
// `errorBuilder` supplies what shows instead.
Item {
    id: root

    property string file
    property bool isSvg: false
    property Component errorBuilder: null

    // The shared decode cache answers an undecodable picture with a single pixel.
    readonly property bool failed: picture.status === Image.Error
                                   || (picture.status === Image.Ready && picture.implicitWidth <= 1
                                       && picture.implicitHeight <= 1)
    readonly property bool ready: picture.status === Image.Ready && !failed

    implicitWidth: 24
    implicitHeight: 24

    Image {
        id: picture
        anchors.fill: parent
        visible: root.ready
        fillMode: Image.PreserveAspectFit
        smooth: true
        // The decode cache keeps the pictures; the image's own cache would hold them twice.
        cache: false
        asynchronous: !root.isSvg
        sourceSize: Qt.size(Math.ceil(Math.max(1, root.width) * Screen.devicePixelRatio),
                            Math.ceil(Math.max(1, root.height) * Screen.devicePixelRatio))
        source: root.file === "" ? ""
                : root.isSvg ? IconImages.svgSource(root.file) : IconImages.bitmapSource(root.file)
    }

    Loader {
        anchors.fill: parent
        active: root.failed && root.errorBuilder !== null
        sourceComponent: root.errorBuilder
    }
}
