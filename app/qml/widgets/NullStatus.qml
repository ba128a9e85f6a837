import QtQuick
import Quenzit

// The empty state of a list: the illustration, 16 below it the label (title medium, bold, at
// 80 % opacity), the pair centred across and a little above the middle (at −0.25 of the
// free height, −1 being the top). Meant to fill the list's place; given no size (centred in it),
// it takes the size of the pair, so the pair still lands in the middle with the label below.
Item {
    id: root

    required property string label
    required property Component illustration
    readonly property alias labelItem: labelText
    readonly property alias illustrationItem: drawing

    implicitWidth: Math.max(drawing.width, labelText.implicitWidth)
    implicitHeight: drawing.height + column.spacing + labelText.height

    Column {
        id: column
        x: Math.max(0, (root.width - width) / 2)
        y: Math.max(0, (root.height - height) * (1 - 0.25) / 2)
        spacing: 16

        Loader {
            id: drawing
            objectName: "nullStatusPicture"
            anchors.horizontalCenter: parent.horizontalCenter
            sourceComponent: root.illustration
        }
        Text {
            id: labelText
            objectName: "nullStatusLabel"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(implicitWidth, root.width)
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: root.label
            font: Theme.toBold(Theme.titleMedium)
            color: Theme.toLight(Theme.onSurface)
            textFormat: Text.PlainText
        }
    }
}
