import QtQuick
import QtQuick.Templates as T
import Quenzit

// A compact, toggleable radio for `value`: tapping it reports `value`, or null when it is the
// chosen one already.
T.AbstractButton {
    id: control
    property var value: null
    property var groupValue: null
    signal chose(var value)
    readonly property bool isChosen: groupValue !== null && groupValue !== undefined && groupValue === value

    implicitWidth: 32
    implicitHeight: 32
    onClicked: chose(isChosen ? null : value)
    Accessible.role: Accessible.RadioButton
    Accessible.checked: isChosen

    background: Rectangle {
        anchors.centerIn: parent
        width: 20
        height: 20
        radius: 10
        color: "transparent"
        border.width: 2
        border.color: control.isChosen ? Theme.primary : Theme.onSurfaceVariant
        Rectangle {
            anchors.centerIn: parent
            visible: control.isChosen
            width: 10
            height: 10
            radius: 5
            color: Theme.primary
        }
    }
}
