import QtQuick
import Quenzit

// A button of the gate's screens: filled in the primary colour, or outlined.
Rectangle {
    id: root

    property string label
    property string icon
    property bool filled: false
    property bool iconAfter: false
    signal tapped()

    implicitHeight: 48
    radius: 12
    color: filled ? AppColors.primaryAction : "transparent"
    border.color: filled ? "transparent" : AppColors.border
    border.width: filled ? 0 : 1
    opacity: area.pressed ? 0.85 : 1
    Accessible.role: Accessible.Button
    Accessible.name: label

    Row {
        anchors.centerIn: parent
        spacing: 8
        layoutDirection: root.iconAfter ? Qt.RightToLeft : Qt.LeftToRight
        CommonIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: root.icon
            size: 18
            color: root.filled ? AppColors.onPrimaryAction : AppColors.textPrimary
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: root.label
            textFormat: Text.PlainText
            font.pixelSize: Theme.textSize(14)
            font.weight: Font.DemiBold
            color: root.filled ? AppColors.onPrimaryAction : AppColors.textPrimary
        }
    }
    MouseArea {
        id: area
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: root.tapped()
    }
}
