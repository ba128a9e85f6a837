import QtQml

// A row standing for one option (`value`) of the nearest CommonRadioGroup.
QtObject {
    readonly property string kind: "radio"
    property var value: null
    property var onTap: null
}
