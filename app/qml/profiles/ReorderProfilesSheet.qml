import QtQuick
import Quenzit

// The profiles in a list the user reorders by dragging a row's handle after a long press. Only a
// working copy (the ids and labels shown when the sheet opened) moves; the check button closes the
// sheet and hands the new order of ids to `onSave`, which applies it to the profiles as stored
// then. Closing any other way keeps the stored order.
AdaptiveSheetScaffold {
    id: root
    objectName: "reorderProfilesSheet"

    // Maps with id and realLabel, as the page shows them.
    property var profiles: []
    property var onSave: null
    property var closeSheet: () => ContextShortcuts.safeNestedPop(root, null)

    // The working copy, made once.
    property var entries: []
    Component.onCompleted: entries = profiles.map(p => ({ id: p.id, realLabel: p.realLabel }))

    title: L10n.tr.text("profilesSort")
    // The rows scroll under the header; the sheet's top inset keeps the first one clear of it.
    floatingHeader: true
    actions: [{ icon: "check", onPressed: () => root._handleSave() }]

    function move(from, to) {
        entries = ProfileRules.moved(entries, from, to)
    }

    function _handleSave() {
        const ids = entries.map(entry => entry.id)
        closeSheet()
        if (typeof onSave === "function")
            onSave(ids)
    }

    ListView {
        id: list
        objectName: "reorderList"
        anchors.fill: parent
        // A bottom sheet is as tall as its rows.
        implicitHeight: contentHeight + topMargin + bottomMargin
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        topMargin: root.provider ? ContextShortcuts.sheetTopPadding(root) : 0
        bottomMargin: 32
        model: root.entries
        clip: true
        interactive: dragIndex < 0
        property int dragIndex: -1
        property int dropIndex: -1

        delegate: Item {
            id: slot
            required property var modelData
            required property int index
            objectName: "reorderRow_" + modelData.id
            width: list.width
            height: row.implicitHeight
            readonly property bool dragged: list.dragIndex === index
            readonly property string position: ListRules.positionInGroup(index, list.count)

            ItemPositionProvider {
                id: positioned
                width: parent.width
                height: parent.height
                opacity: slot.dragged ? 0 : 1
                position: slot.position
                DecorationListItem {
                    id: row
                    width: positioned.width
                    title: slot.modelData.realLabel
                    trailing: Component { CommonIcon { name: "drag_handle"; size: 24; color: Theme.onSurfaceVariant } }
                }
            }
            // The handle starts a drag after a long press.
            MouseArea {
                objectName: "dragHandle"
                anchors.right: parent.right
                width: 56
                height: parent.height
                pressAndHoldInterval: 300
                onPressAndHold: {
                    list.dragIndex = slot.index
                    list.dropIndex = slot.index
                    proxy.y = slot.y - list.contentY
                    proxy.source = slot.modelData
                }
                onPositionChanged: mouse => {
                    if (list.dragIndex !== slot.index)
                        return
                    const point = mapToItem(list, mouse.x, mouse.y)
                    proxy.y = point.y - slot.height / 2
                    const at = list.indexAt(10, point.y + list.contentY)
                    list.dropIndex = at < 0 ? (point.y < 0 ? 0 : list.count) : (at > slot.index ? at + 1 : at)
                }
                onReleased: {
                    if (list.dragIndex !== slot.index)
                        return
                    const from = list.dragIndex
                    const to = list.dropIndex
                    list.dragIndex = -1
                    proxy.source = null
                    if (to !== from && to !== from + 1)
                        root.move(from, to)
                }
            }
        }

        CommonProxyDecorator {
            id: proxy
            property var source: null
            visible: source !== null
            width: list.width
            animation: visible ? 1 : 0
            z: 10
            DecorationListItem {
                width: list.width
                title: proxy.source ? proxy.source.realLabel : ""
                trailing: Component { CommonIcon { name: "drag_handle"; size: 24; color: Theme.onSurfaceVariant } }
            }
        }
    }
}
