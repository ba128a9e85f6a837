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
    // Outline and label read at 4.5:1 on the page in both modes.
    border.color: AppColors.mutedText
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
            color: AppColors.mutedText
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: root.label
            textFormat: Text.PlainText
            font.pixelSize: Theme.textSize(13)
            font.weight: Font.DemiBold
            color: AppColors.mutedText
        }
    }
    MouseArea {
        id: area
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: root.tapped()
    }
}
