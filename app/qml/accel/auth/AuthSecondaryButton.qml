import QtQuick
import Quenzit

// The outlined pill of an auth page's other way; with `backArrow` a back arrow leads the label.
Rectangle {
    id: root

    property string label
    property bool backArrow: false
    signal tapped()

    implicitHeight: 72
    radius: height / 2
    color: area.pressed ? AppColors.surfaceLow : "transparent"
    border.width: 2
    border.color: AppColors.border
    Accessible.role: Accessible.Button
    Accessible.name: label

    Row {
        anchors.centerIn: parent
        spacing: 8
        CommonIcon {
            anchors.verticalCenter: parent.verticalCenter
            visible: root.backArrow
            name: "arrow_back"
            size: 18
            color: AppColors.textSecondary
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: root.label
            textFormat: Text.PlainText
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: AppColors.textSecondary
        }
    }
    MouseArea {
        id: area
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: root.tapped()
    }
}
