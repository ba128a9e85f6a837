import QtQuick
import Quenzit

// The rows of a RuleListController, each `rowHeight` high with its place in the group for its
// corners. A long press lifts a row (grown a little) and the pointer carries it; the release drops
// it and calls controller.move(from, to) with `to` counted before the move. The press that lifts a
// row neither opens nor selects it.
Item {
    id: list

    property QtObject controller: null
    property real rowHeight: 64
    property var onEdit: null
    property var host: null

    property int dragIndex: -1
    property real dragY: 0
    property real _grabOffset: 0
    property bool _justDropped: false
    readonly property bool dragging: dragIndex >= 0
    readonly property int count: repeater.count
    readonly property int dropIndex: dragging
        ? Math.max(0, Math.min(count - 1, Math.round(dragY / rowHeight))) : -1

    implicitHeight: count * rowHeight

    function rowAt(index) { return repeater.itemAt(index) }

    function startDrag(index, pointY) {
        dragIndex = index
        _grabOffset = pointY - index * rowHeight
        dragY = index * rowHeight
    }

    function finishDrag() {
        if (!dragging)
            return
        const from = dragIndex
        const target = dropIndex
        dragIndex = -1
        _justDropped = true
        dropGuard.restart()
        if (target !== from && controller)
            controller.move(from, target > from ? target + 1 : target)
    }

    function _tapAllowed() { return !dragging && !_justDropped }

    Timer { id: dropGuard; interval: 150; onTriggered: list._justDropped = false }

    function _follow(pointY) {
        if (dragging)
            dragY = Math.max(0, Math.min((count - 1) * rowHeight, pointY - _grabOffset))
    }

    Repeater {
        id: repeater
        model: list.controller ? list.controller.rules : null

        Item {
            id: slot
            required property int index
            required property var rule
            required property string ruleId
            required property string kind
            required property string content
            required property var target
            required property bool invalid
            required property string statusColor

            readonly property bool lifted: list.dragIndex === index
            // Rows between the lifted row and its drop place step aside by one row.
            readonly property int shownIndex: {
                if (!list.dragging || lifted)
                    return index
                if (index > list.dragIndex && index <= list.dropIndex)
                    return index - 1
                if (index < list.dragIndex && index >= list.dropIndex)
                    return index + 1
                return index
            }

            objectName: "ruleRow" + index
            width: list.width
            height: list.rowHeight
            y: lifted ? list.dragY : shownIndex * list.rowHeight
            z: lifted ? 10 : 0
            Behavior on y { enabled: !slot.lifted; NumberAnimation { duration: 150; easing.type: Easing.OutCubic } }

            ItemPositionProvider {
                anchors.fill: parent
                position: slot.lifted ? "startAndEnd" : OverrideRules.position(slot.index, list.count)
                scale: slot.lifted ? 1.02 : 1
                Behavior on scale { NumberAnimation { duration: 150 } }
                RuleItem {
                    id: ruleItem
                    objectName: "ruleItem"
                    anchors.fill: parent
                    host: list.host
                    rule: slot.rule
                    kind: slot.kind
                    content: slot.content
                    target: slot.target
                    invalid: slot.invalid
                    statusColor: slot.statusColor
                    isSelected: list.controller ? list.controller.selection.indexOf(slot.ruleId) >= 0 : false
                    isSelecting: list.controller ? list.controller.selecting : false
                    onSelected: () => { if (list._tapAllowed()) list.controller.toggleSelected(slot.ruleId) }
                    onEdit: rule => { if (list._tapAllowed() && typeof list.onEdit === "function") list.onEdit(rule) }
                }
            }
            // The row's own card reports the long press and, while it stays pressed, where the
            // pointer is; its release drops the row.
            Connections {
                target: ruleItem.row.card
                function onPressAndHold() {
                    const card = ruleItem.row.card
                    list.startDrag(slot.index, card.mapToItem(list, card.pressX, card.pressY).y)
                }
                function onPressYChanged() {
                    const card = ruleItem.row.card
                    if (slot.lifted)
                        list._follow(card.mapToItem(list, card.pressX, card.pressY).y)
                }
                function onPressedChanged() {
                    if (!ruleItem.row.card.pressed && slot.lifted)
                        list.finishDrag()
                }
            }
        }
    }
}
