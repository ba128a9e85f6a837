import QtQml

// A row that opens a list of options and hands the chosen one (null when dismissed) to
// `onChanged`.
QtObject {
    readonly property string kind: "options"
    property string title
    property var options: []
    property var value: null
    property var textBuilder: option => String(option)
    property var onChanged: null
}
