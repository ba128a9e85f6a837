import QtQuick
import Quenzit

// The entry list of a CommonPopupMenu: the main list and, through AnimatedCrossSlide, the
// sub-menu of the entry last opened, under a header with a back button and its title.
Item {
    id: root

    property var items: []
    property real minWidth: 200
    property real itemPadding: 16
    property real fontSize: 15

    property bool inSubMenu: false
    property var subItems: []
    property var subTitle: null

    // Every entry takes the width of the widest one.
    implicitWidth: {
        let widest = minWidth
        for (let i = 0; i < entries.count; ++i)
            if (entries.itemAt(i))
                widest = Math.max(widest, entries.itemAt(i).implicitWidth)
        if (nestedLoader.item)
            widest = Math.max(widest, nestedLoader.item.implicitWidth)
        return widest
    }
    implicitHeight: slide.height

    function _popupRoute() { return ContextShortcuts.nearest(root, "popupRoute") }

    function press(entry) {
        if (!PopupMenuRules.enabled(entry))
            return
        if (entry.subItems && entry.subItems.length > 0) {
            subItems = entry.subItems
            subTitle = entry.label
            inSubMenu = true
            return
        }
        const route = _popupRoute()
        if (route)
            route.pop()
        entry.onPressed()
    }

    AnimatedCrossSlide {
        id: slide
        width: root.width
        crossSlideState: root.inSubMenu ? CrossSlideState.showSecond : CrossSlideState.showFirst
        duration: 250
        firstCurve: "linear"
        secondCurve: "easeOut"
        sizeCurve: "linear"
        alignment: Qt.AlignTop | Qt.AlignHCenter
        firstChild: Column {
            id: mainList
            objectName: "mainList"
            width: root.width
            Repeater {
                id: entries
                model: root.items
                PopupMenuEntry {
                    required property var modelData
                    required property int index
                    width: mainList.width
                    entry: modelData
                    fontSize: root.fontSize
                    minWidth: root.minWidth
                    itemPadding: root.itemPadding
                    divider: index < root.items.length - 1
                    onActivated: root.press(modelData)
                }
            }
        }
        secondChild: Column {
            id: subMenu
            objectName: "subMenu"
            width: root.width
            Row {
                leftPadding: 8
                topPadding: 6
                bottomPadding: 2
                spacing: 4
                CommonIconButton {
                    objectName: "subMenuBack"
                    iconName: "arrow_back"
                    iconSize: 18
                    padding: 8
                    iconColor: Theme.withAlpha(Theme.onSurfaceVariant, 204)
                    onClicked: root.inSubMenu = false
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: root.subTitle !== null
                    text: root.subTitle === null ? "" : root.subTitle
                    font: Theme.bodySmall
                    color: Theme.withAlpha(Theme.onSurfaceVariant, 204)
                }
            }
            Loader {
                id: nestedLoader
                objectName: "nestedItems"
                width: parent.width
                height: item ? item.implicitHeight : 0
                active: root.subItems.length > 0
                source: "PopupMenuItems.qml"
                onLoaded: {
                    item.items = Qt.binding(() => root.subItems)
                    item.width = Qt.binding(() => nestedLoader.width)
                    item.minWidth = root.minWidth
                    item.itemPadding = root.itemPadding
                    item.fontSize = root.fontSize
                }
            }
        }
    }
}
