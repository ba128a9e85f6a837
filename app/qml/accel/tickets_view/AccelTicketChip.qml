import QtQuick
import QtQuick.Layouts
import Quenzit

// A small chip of the tickets page: its text in the tint, on the tint at 15 % opacity.
Rectangle {
    id: root

    property string text
    property color tint: AppColors.textPrimary

    implicitWidth: label.implicitWidth + 16
    implicitHeight: label.implicitHeight + 6
    // In a row the chip keeps its text's width (a row may not squeeze it).
    Layout.minimumWidth: implicitWidth
    Layout.preferredWidth: implicitWidth
    radius: 6
    color: Qt.rgba(tint.r, tint.g, tint.b, 0.15)

    Text {
        id: label
        anchors.centerIn: parent
        text: root.text
        textFormat: Text.PlainText
        // Every glyph from one family: the system's fallback drew one of "已回复" from another.
        font.family: Theme.hanFamily
        font.pixelSize: Theme.textSize(12)
        font.bold: true
        color: root.tint
    }
}
