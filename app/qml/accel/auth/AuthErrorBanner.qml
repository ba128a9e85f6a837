import QtQuick
import Quenzit

// A pale box with an icon and a message: red for errors, green (`success`) for a done action.
Rectangle {
    id: root

    property string message
    property bool success: false
    readonly property color tone: success ? "#16A34A" : AppColors.danger
    // The banner comes and goes with its message; the page keeps its place meanwhile.
    readonly property real transientHeight: visible ? height : 0
    readonly property bool transientWhole: true

    implicitHeight: Math.max(icon.height, label.implicitHeight) + 28
    radius: 12
    color: success ? AppColors.greenBg(0.1) : Qt.rgba(0xEF / 255, 0x44 / 255, 0x44 / 255, 0.1)
    border.width: 1
    border.color: Qt.rgba(tone.r, tone.g, tone.b, 0.25)

    CommonIcon {
        id: icon
        anchors.left: parent.left
        anchors.leftMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        name: root.success ? "check_circle" : "error_outline"
        size: 20
        color: root.tone
    }
    Text {
        id: label
        anchors.left: icon.right
        anchors.leftMargin: 10
        anchors.right: parent.right
        anchors.rightMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        text: root.message
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: Theme.textSize(13)
        color: root.tone
    }
}
