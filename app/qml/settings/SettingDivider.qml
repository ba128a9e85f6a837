import QtQuick
import Quenzit

// The thin line between neighbouring settings rows.
Item {
    implicitHeight: 1
    Rectangle {
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        color: Theme.outlineVariant
        opacity: 0.5
    }
}
