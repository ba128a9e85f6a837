import QtQml

// A row that opens a one-field text dialog and hands its result (null too) to `onChanged`.
QtObject {
    readonly property string kind: "input"
    property string title
    property string value
    property string suffixText
    property var resetValue: null
    property var validator: null
    property var onChanged: null
}
