import QtQuick
import Quenzit

// A thin rule on both sides of a centred label.
Item {
    id: root

    property string label

    implicitHeight: text.implicitHeight
    Rectangle {
        anchors.left: parent.left
        anchors.right: text.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        height: 1
        color: AppColors.border
    }
    Text {
        id: text
        anchors.centerIn: parent
        text: root.label
        textFormat: Text.PlainText
        font.pixelSize: Theme.textSize(12)
        color: AppColors.textSecondary
    }
    Rectangle {
        anchors.left: text.right
        anchors.leftMargin: 12
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        height: 1
        color: AppColors.border
    }
}
