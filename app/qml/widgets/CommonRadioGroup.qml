import QtQuick

// The chosen value of the radio rows below it, and what hears a change (null when the chosen
// radio is tapped again).
Item {
    readonly property bool commonRadioGroup: true
    property var groupValue: null
    property var onChanged: null
    implicitWidth: childrenRect.width
    implicitHeight: childrenRect.height
}
