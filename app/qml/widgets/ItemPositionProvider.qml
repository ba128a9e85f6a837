import QtQuick

// Tells the decorated row below it where it stands in its group: "start", "middle", "end" or
// "startAndEnd". Rows find it with an InheritedLookup on "itemPositionProvider".
Item {
    readonly property bool itemPositionProvider: true
    property string position: "middle"
    implicitWidth: childrenRect.x + childrenRect.width
    implicitHeight: childrenRect.y + childrenRect.height
}
