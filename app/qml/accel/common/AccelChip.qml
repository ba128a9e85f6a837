import QtQuick
import Quenzit

// A small label on a tint of its colour: the order status chips and badges.
Rectangle {
    id: root

    property string text
    property color tone: AppColors.textSecondary
    property real tint: 0.15

    implicitWidth: label.implicitWidth + 16
    implicitHeight: label.implicitHeight + 6
    radius: 6
    color: Qt.rgba(tone.r, tone.g, tone.b, tint)

    Text {
        id: label
        anchors.centerIn: parent
        text: root.text
        textFormat: Text.PlainText
        font.pixelSize: Theme.textSize(12)
        font.weight: Font.DemiBold
        color: root.tone
    }
}
