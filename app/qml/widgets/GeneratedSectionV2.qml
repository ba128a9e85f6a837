import QtQuick
import Quenzit

// A titled block of cards: the header (only with rows), then each row on a filled square card,
// 2 apart, the whole run rounded by 18.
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
    Item {
        width: root.width
        height: cards.implicitHeight
        Column {
            id: cards
            width: parent.width
            spacing: 2
            Repeater {
                model: root.rows.length
                CommonCard {
                    required property int index
                    width: cards.width
                    height: root.rows[index].implicitHeight
                    type: "filled"
                    // Corners of 4, the run's own ends rounded by 18.
                    readonly property real _top: index === 0 ? 18 : 4
                    readonly property real _bottom: index === root.rows.length - 1 ? 18 : 4
                    shape: ({ topLeft: _top, topRight: _top, bottomLeft: _bottom, bottomRight: _bottom })
                    Component.onCompleted: {
                        const row = root.rows[index]
                        row.parent = this
                        row.width = Qt.binding(() => width)
                    }
                }
            }
        }
    }
}
