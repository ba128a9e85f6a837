import QtQml

// The header record of a card: a label and an optional leading icon (a name of the icon font).
QtObject {
    property string label
    property string iconData
}
