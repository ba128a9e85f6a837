import QtQuick
import Quenzit

// A titled group of decorated rows: the header (only with rows), then each row told its place in
// the group through an ItemPositionProvider.
Column {
    id: root

    property string title
    default property list<Item> rows

    ListHeader {
        objectName: "sectionHeader"
        visible: root.rows.length > 0
        width: root.width
        height: visible ? implicitHeight : 0
        title: root.title
    }
    Repeater {
        model: root.rows.length
        ItemPositionProvider {
            required property int index
            width: root.width
            height: root.rows[index].implicitHeight
            position: ListRules.positionInGroup(index, root.rows.length)
            Component.onCompleted: {
                const row = root.rows[index]
                row.parent = this
                row.width = Qt.binding(() => width)
            }
        }
    }
}
