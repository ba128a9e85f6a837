import QtQml

// A row that opens `page` and hands the page's result (null too) to `onChanged`.
QtObject {
    readonly property string kind: "open"
    property Component page: null
    property var maxWidth: null
    property bool blur: true
    property var onChanged: null
}
