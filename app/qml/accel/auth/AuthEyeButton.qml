import QtQuick
import Quenzit

// The trailing button of a password input: an open eye while the text is hidden, a crossed one
// while it shows.
Item {
    id: root

    property bool hidden: true
    signal toggled()

    implicitWidth: 32
    implicitHeight: 32
    CommonIcon {
        anchors.centerIn: parent
        name: root.hidden ? "visibility" : "visibility_off"
        size: 20
        color: AppColors.textSecondary
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: root.toggled()
    }
}
