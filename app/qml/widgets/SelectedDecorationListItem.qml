import QtQuick
import Quenzit

// A decorated row with a round check box at its end. In selecting mode a tap anywhere toggles the
// row; otherwise a tap runs `onPressed` and only the check box toggles it.
Item {
    id: root

    property string title
    property string subtitle
    property bool isSelected: false
    property bool isSelecting: false
    property var onSelected: null
    property var onPressed: null
    property bool isInvalid: false
    property real horizontalTitleGap: 16
    property real minVerticalPadding: 6
    property int titleMaxLines: 1
    readonly property alias row: row

    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight

    function _select() {
        if (typeof onSelected === "function")
            onSelected()
    }

    DecorationListItem {
        id: row
        anchors.fill: parent
        title: root.title
        subtitle: root.subtitle
        isSelected: root.isSelected
        isInvalid: root.isInvalid
        horizontalTitleGap: root.horizontalTitleGap
        minVerticalPadding: root.minVerticalPadding
        titleMaxLines: root.titleMaxLines
        padding: ({ left: 16, right: 0, top: 0, bottom: 0 })
        onPressed: () => {
            if (root.isSelecting)
                root._select()
            else if (typeof root.onPressed === "function")
                root.onPressed()
        }
        trailing: Component {
            CommonCheckBox {
                objectName: "rowCheckBox"
                value: root.isSelected
                onChanged: () => root._select()
            }
        }
    }
}
