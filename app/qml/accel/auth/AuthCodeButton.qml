import QtQuick
import Quenzit

// The code input's trailing chip: "获取验证码", "发送中..." or the seconds left; muted and deaf to
// taps while a request or the countdown runs.
Rectangle {
    id: root

    property QtObject controller
    readonly property bool active: controller ? controller.codeButtonEnabled : false

    implicitWidth: label.implicitWidth + 24
    implicitHeight: 34
    radius: 10
    color: "transparent"
    border.width: 1
    border.color: active ? AppColors.textPrimary : AppColors.border

    Text {
        id: label
        anchors.centerIn: parent
        text: root.controller ? root.controller.codeButtonText : ""
        textFormat: Text.PlainText
        font.pixelSize: Theme.textSize(12)
        font.weight: Font.DemiBold
        color: root.active ? AppColors.textPrimary : AppColors.textTertiary
    }
    MouseArea {
        anchors.fill: parent
        enabled: root.active
        cursorShape: Qt.PointingHandCursor
        onClicked: root.controller.sendEmailCode()
    }
}
