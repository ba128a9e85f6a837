import QtQuick
import Quenzit

// The tinted layer a control shows over itself while hovered or pressed, in its content colour.
RoundedBox {
    property color tint: Theme.onSurface
    property bool hovered: false
    property bool pressed: false

    anchors.fill: parent
    color: tint
    opacity: pressed ? Theme.pressOpacity : hovered ? Theme.hoverOpacity : 0
    // A layer at rest is left out of the scene: each one is a painted texture, and a list holds
    // one per card and button.
    visible: opacity > 0
    Behavior on opacity { NumberAnimation { duration: 100 } }
}
