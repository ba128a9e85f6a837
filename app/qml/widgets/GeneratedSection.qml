import QtQuick
import Quenzit

// A titled run of rows in a list: the header (only with rows and a title; `isFirst` sits it
// closer to the top), then the rows one under the other.
Column {
    id: root

    property string title
    property bool isFirst: false
    default property list<Item> rows

    readonly property bool hasHeader: rows.length > 0 && title.length > 0

    ListHeader {
        objectName: "sectionHeader"
        visible: root.hasHeader
        width: root.width
        height: visible ? implicitHeight : 0
        title: root.title
        padding: ({ left: Theme.mAp(16), top: root.isFirst ? Theme.ap(8) : Theme.mAp(24),
                    right: Theme.mAp(8), bottom: Theme.mAp(8) })
    }
    Column {
        id: body
        width: root.width
        children: root.rows
        onChildrenChanged: {
            for (let i = 0; i < children.length; ++i)
                children[i].width = Qt.binding(() => body.width)
        }
    }
}
