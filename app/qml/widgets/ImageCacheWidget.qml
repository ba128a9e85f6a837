import QtQuick
import Quenzit

// A network icon through the shared icon file cache: the placeholder until a file arrives, the
// cached copy first and the fresh download when it was expired. A new `url` starts over; a file
// arriving for the old one is dropped, and so is everything once the view is gone.
Item {
    id: root

    property string url
    property Component placeholder: Component { IconPlaceholder { size: Math.min(root.width, root.height) } }

    implicitWidth: 24
    implicitHeight: 24

    IconFileWatch {
        id: watch
        url: root.url
    }

    Loader {
        anchors.fill: parent
        active: watch.file === ""
        sourceComponent: root.placeholder
    }

    CommonImage {
        anchors.fill: parent
        visible: watch.file !== ""
        file: watch.file
        isSvg: IconImages.isSvg(root.url)
        errorBuilder: root.placeholder
    }
}
