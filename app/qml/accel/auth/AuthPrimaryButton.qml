import QtQuick
import Quenzit

// The filled pill that submits an auth page: the label and a forward arrow, or a spinner on a
// grey fill while `loading`, when taps are ignored.
Rectangle {
    id: root

    property string label
    property bool loading: false
    signal tapped()

    implicitHeight: 72
    radius: height / 2
    color: loading ? AppColors.textTertiary : AppColors.primaryAction
    opacity: area.pressed ? 0.85 : 1
    Accessible.role: Accessible.Button
    Accessible.name: label

    Row {
        anchors.centerIn: parent
        spacing: 8
        visible: !root.loading
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: root.label
            textFormat: Text.PlainText
            font.pixelSize: Theme.textSize(13)
            font.weight: Font.DemiBold
            color: AppColors.onPrimaryAction
        }
        CommonIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: "arrow_forward"
            size: 18
            color: AppColors.onPrimaryAction
        }
    }
    AuthSpinner {
        anchors.centerIn: parent
        visible: root.loading
        color: AppColors.textPrimary
    }
    MouseArea {
        id: area
        anchors.fill: parent
        enabled: !root.loading
        cursorShape: Qt.PointingHandCursor
        onClicked: root.tapped()
    }
}
