import QtQuick
import QtQuick.Templates as T
import Quenzit

// A switch that shows `checked` as given: a toggle only reports the wish through `toggledTo`.
T.AbstractButton {
    id: control
    property bool value: false
    signal toggledTo(bool value)

    implicitWidth: 52
    implicitHeight: 32
    checkable: false
    onClicked: toggledTo(!value)
    Accessible.role: Accessible.CheckBox
    Accessible.checked: value

    background: Rectangle {
        radius: height / 2
        color: control.value ? Theme.primary : Theme.surfaceContainerHighest
        border.width: control.value ? 0 : 2
        border.color: Theme.outline
        Rectangle {
            objectName: "switchKnob"
            readonly property real side: control.value ? 24 : (control.down ? 28 : 16)
            // Only a change of the value moves the knob: the track's own sizing (from nothing on
            // the first frame) places it at once, inside the track.
            property real travel: control.value ? 1 : 0
            Behavior on travel { NumberAnimation { duration: 120 } }
            width: side
            height: side
            radius: side / 2
            anchors.verticalCenter: parent.verticalCenter
            x: (1 - travel) * (parent.height - side) / 2 + travel * (parent.width - width - 4)
            color: control.value ? Theme.onPrimary : Theme.outline
        }
    }
}
