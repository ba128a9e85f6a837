import QtQuick
import QtQuick.Templates as T
import Quenzit

// The round check box of selectable rows: shows `value`, reports the wish through `onChanged`.
T.AbstractButton {
    id: control
    property bool value: false
    property var onChanged: null

    implicitWidth: 40
    implicitHeight: 40
    onClicked: if (typeof onChanged === "function") onChanged(!value)
    Accessible.role: Accessible.CheckBox
    Accessible.checked: value

    background: Rectangle {
        anchors.centerIn: parent
        width: 18
        height: 18
        radius: 9
        color: control.value ? Theme.primary : "transparent"
        border.width: control.value ? 0 : 2
        border.color: Theme.onSurfaceVariant
        CommonIcon {
            anchors.centerIn: parent
            visible: control.value
            name: "check"
            size: 14
            color: Theme.onPrimary
        }
    }
}
