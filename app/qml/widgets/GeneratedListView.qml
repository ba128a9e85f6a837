import QtQuick
import Quenzit

// A lazily built vertical list of the given rows, 16 of padding at its end.
CommonListView {
    id: root
    default property list<Item> rows
    model: rows.length
    bottomMargin: 16
    delegate: Item {
        required property int index
        width: root.width
        height: root.rows[index].implicitHeight
        Component.onCompleted: {
            const row = root.rows[index]
            row.parent = this
            row.width = Qt.binding(() => width)
        }
    }
}
