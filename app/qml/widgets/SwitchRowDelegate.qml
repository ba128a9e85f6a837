import QtQml

// A row carrying a switch: the row and the switch both report the new value; neither writes it.
QtObject {
    readonly property string kind: "switch"
    property bool value: false
    property var onChanged: null
}
