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
            readonly property real side: control.value ? 24 : (control.down ? 28 : 16)
            width: side
            height: side
            radius: side / 2
            anchors.verticalCenter: parent.verticalCenter
            x: control.value ? parent.width - width - 4 : (parent.height - side) / 2
            color: control.value ? Theme.onPrimary : Theme.outline
            Behavior on x { NumberAnimation { duration: 120 } }
        }
    }
}
