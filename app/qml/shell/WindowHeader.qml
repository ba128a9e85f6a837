import QtQuick
import Quenzit

// The app's own title bar: a band over the top of the window, tinted with the scheme's secondary
// colour, that moves the window when dragged and toggles maximise on a double click; at its right
// end pin, minimise, maximise and close. The flags come from the controller (or are set directly
// where no window stands behind it, as in the gallery).
Rectangle {
    id: header

    property WindowHeaderController controller: null
    property bool maximized: controller ? controller.maximized : false
    property bool pinned: controller ? controller.pinned : false

    signal pinPressed
    signal minimizePressed
    signal maximizePressed
    signal closePressed

    height: 40
    color: Theme.withAlpha(Theme.secondary, 38)

    MouseArea {
        objectName: "headerDragArea"
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton
        // The move starts once the pressed pointer moves, so a double click still arrives here.
        onPositionChanged: {
            if (pressed && header.controller)
                header.controller.startMove()
        }
        onDoubleClicked: header.maximizePressed()
    }

    Row {
        anchors.right: parent.right
        anchors.rightMargin: 4
        anchors.verticalCenter: parent.verticalCenter
        spacing: 0

        CommonIconButton {
            id: pinButton
            objectName: "headerPin"
            iconName: "push_pin"
            Accessible.name: header.pinned ? "unpin" : "pin"
            contentItem: CommonIcon {
                name: "push_pin"
                // The outlined pin: the glyph's outline alone.
                color: header.pinned ? Theme.onSurfaceVariant : "transparent"
                style: header.pinned ? Text.Normal : Text.Outline
                styleColor: Theme.onSurfaceVariant
            }
            onClicked: header.pinPressed()
        }
        CommonIconButton {
            objectName: "headerMinimize"
            iconName: "remove"
            onClicked: header.minimizePressed()
        }
        CommonIconButton {
            objectName: "headerMaximize"
            iconName: header.maximized ? "filter_none" : "crop_square"
            iconSize: header.maximized ? 20 : 24
            onClicked: header.maximizePressed()
        }
        CommonIconButton {
            objectName: "headerClose"
            iconName: "close"
            onClicked: header.closePressed()
        }
    }
}
