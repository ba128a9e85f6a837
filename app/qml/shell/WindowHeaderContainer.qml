import QtQuick
import Quenzit

// The content below a 40-pixel band, with the title bar laid over that band. The title bar works
// the window it sits in.
Item {
    id: container

    default property alias content: contentArea.data
    readonly property alias header: header

    Item {
        id: contentArea
        objectName: "windowContent"
        anchors.fill: parent
        anchors.topMargin: header.height
    }

    WindowHeaderController {
        id: controller
        window: container.Window.window
    }

    WindowHeader {
        id: header
        objectName: "windowHeader"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        controller: controller
        onPinPressed: controller.updatePin()
        onMinimizePressed: controller.minimize()
        onMaximizePressed: controller.updateMaximized()
        onClosePressed: controller.close()
    }
}
