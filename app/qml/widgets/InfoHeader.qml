import QtQuick
import QtQuick.Layouts
import Quenzit

// A card's header row: the info's icon and label (title small, one line, cut with a tooltip on
// long press) at the start, the `actions` at the end. `padding` ({ left, top, right, bottom })
// defaults to 16 (never grown by the text scale) all round; with actions the top and bottom
// shrink by 8 so the taller action box keeps the row's height.
Item {
    id: root

    required property Info info
    default property alias actions: actionRow.data
    property var padding: null

    readonly property bool hasActions: actionRow.children.length > 0
    readonly property real leftInset: padding ? padding.left : Theme.mAp(16)
    readonly property real rightInset: padding ? padding.right : Theme.mAp(16)
    readonly property real topInset: (padding ? padding.top : Theme.mAp(16)) - (hasActions ? Theme.mAp(8) : 0)
    readonly property real bottomInset: (padding ? padding.bottom : Theme.mAp(16))
        - (hasActions ? Theme.mAp(8) : 0)
    readonly property alias label: label

    implicitWidth: row.implicitWidth + leftInset + rightInset
    implicitHeight: row.implicitHeight + topInset + bottomInset

    FontMetrics {
        id: titleSmall
        font: Theme.titleSmall
    }

    RowLayout {
        id: row
        x: root.leftInset
        y: root.topInset
        width: root.width - root.leftInset - root.rightInset
        spacing: 8

        CommonIcon {
            visible: root.info && root.info.iconData.length > 0
            name: root.info ? root.info.iconData : ""
            color: Theme.onSurfaceVariant
            Layout.rightMargin: 0
        }
        TooltipText {
            id: label
            Layout.fillWidth: true
            Layout.minimumWidth: 0
            text: root.info ? root.info.label : ""
            font: Theme.titleSmall
            color: Theme.onSurfaceVariant
            maximumLineCount: 1
            wrapMode: Text.NoWrap
        }
        Item {
            visible: root.hasActions
            Layout.preferredHeight: titleSmall.height + Theme.ap(16)
            implicitWidth: actionRow.implicitWidth
            Row {
                id: actionRow
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }
}
