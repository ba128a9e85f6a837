import QtQuick
import Quenzit

// One key of a recorded combination: a filled card with the key's label; it does nothing when
// tapped.
CommonCard {
    id: box
    property string label
    type: "filled"
    implicitWidth: Math.max(48, keyText.implicitWidth + 24)
    implicitHeight: 40
    Text {
        id: keyText
        anchors.centerIn: parent
        text: box.label
        font: Theme.titleMedium
        color: Theme.onSurface
    }
}
