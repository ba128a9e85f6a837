import QtQuick
import Quenzit

// One profile's custom proxy groups in their stored order. A group whose members the profile
// no longer has is marked; a row is moved by dragging its handle after a long press (the drop
// is stored at once); a tap opens the group's editor sheet, Add opens it for a new group. The
// list follows the database; the editor's answer is not awaited here.
ProfileIdProvider {
    id: root
    objectName: "customProxyGroupsPage"

    property var host: null
    property QtObject containerHandle: null
    // The editor sheet's content (AddOrEditProxyGroupSheet unless a caller gives another).
    property var editorSheet: Qt.resolvedUrl("AddOrEditProxyGroupSheet.qml")
    readonly property QtObject controller: containerHandle ? containerHandle.proxyGroupList() : ownController
    readonly property alias rows: rows
    readonly property alias scaffold: scaffold
    readonly property real rowHeight: _large.height + _medium.height + 16

    readonly property FontMetrics _large: FontMetrics { font: Theme.bodyLarge }
    readonly property FontMetrics _medium: FontMetrics { font: Theme.bodyMedium }

    ProxyGroupListController { id: ownController }
    Binding { target: root.controller; property: "profileId"; value: root.profileId }

    // Both open the same sheet: the profile id and the group it starts from travel with it.
    function _openEditor(groupJson) {
        return Sheets.showSheet(root, root.editorSheet, {
            maxWidth: Number.MAX_VALUE,
            isScrollControlled: true,
            backgroundColor: "transparent",
            properties: { profileId: root.profileId, initialGroup: groupJson, host: root.host,
                          containerHandle: root.containerHandle }
        })
    }
    function handleAdd() { return _openEditor(root.controller.newGroupJson()) }
    function handleEditProxyGroup(index) { return _openEditor(root.controller.groupJson(index)) }
    function handleReorder(from, to) { root.controller.move(from, to) }

    CommonScaffold {
        id: scaffold
        anchors.fill: parent
        title: L10n.tr.text("proxyGroup")
        actions: [
            CommonMinFilledButtonTheme {
                CommonFilledButton {
                    objectName: "addProxyGroupButton"
                    text: L10n.tr.text("add")
                    onClicked: root.handleAdd()
                }
            },
            Item { width: 8; height: 1 }
        ]

        NullStatus {
            objectName: "proxyGroupsEmpty"
            anchors.fill: parent
            visible: root.controller.loaded && root.controller.count === 0
            label: L10n.tr.text("proxyGroupEmpty")
            illustration: Component { DataEmptyIllustration {} }
        }

        CommonFlickable {
            id: flick
            objectName: "proxyGroupsList"
            anchors.fill: parent
            visible: root.controller.count > 0
            contentWidth: width
            contentHeight: 12 + rows.implicitHeight + 24
            interactive: !rows.dragging

            Item {
                id: rows
                y: 12
                width: flick.width
                implicitHeight: count * root.rowHeight

                property int dragIndex: -1
                property real dragY: 0
                property real _grabOffset: 0
                readonly property bool dragging: dragIndex >= 0
                readonly property int count: repeater.count
                readonly property int dropIndex: dragging
                    ? Math.max(0, Math.min(count - 1, Math.round(dragY / root.rowHeight))) : -1

                function rowAt(index) { return repeater.itemAt(index) }
                function startDrag(index, pointY) {
                    dragIndex = index
                    _grabOffset = pointY - index * root.rowHeight
                    dragY = index * root.rowHeight
                }
                function follow(pointY) {
                    if (dragging)
                        dragY = Math.max(0, Math.min((count - 1) * root.rowHeight, pointY - _grabOffset))
                }
                // The drop position is counted before the move, as the list's order takes it.
                function finishDrag() {
                    if (!dragging)
                        return
                    const from = dragIndex
                    const target = dropIndex
                    dragIndex = -1
                    // After the release is done: the new order rebuilds the rows, this one too.
                    if (target !== from)
                        Qt.callLater(root.handleReorder, from, target > from ? target + 1 : target)
                }

                Repeater {
                    id: repeater
                    model: root.controller.groups

                    Item {
                        id: slot
                        required property int index
                        required property string groupId
                        required property string name
                        required property string typeName
                        required property string icon
                        required property bool valid

                        readonly property bool lifted: rows.dragIndex === index
                        readonly property int shownIndex: {
                            if (!rows.dragging || lifted)
                                return index
                            if (index > rows.dragIndex && index <= rows.dropIndex)
                                return index - 1
                            if (index < rows.dragIndex && index >= rows.dropIndex)
                                return index + 1
                            return index
                        }
                        readonly property alias item: groupItem
                        // The handle: an icon with 12 around it at the row's end.
                        readonly property real handleSize: 48
                        readonly property real rowInset: 16
                        readonly property real trailingInset: 4

                        objectName: "proxyGroupRow_" + groupId
                        width: rows.width
                        height: root.rowHeight
                        y: lifted ? rows.dragY : shownIndex * root.rowHeight
                        z: lifted ? 10 : 0
                        Behavior on y { enabled: !slot.lifted; NumberAnimation { duration: 150; easing.type: Easing.OutCubic } }

                        CommonProxyDecorator {
                            x: slot.rowInset
                            width: parent.width - 2 * slot.rowInset
                            height: parent.height
                            isProxy: slot.lifted
                            animation: slot.lifted ? 1 : 0
                            Behavior on animation { NumberAnimation { duration: 150 } }

                            ItemPositionProvider {
                                objectName: "rowPosition"
                                width: parent.width
                                height: parent.height
                                position: slot.lifted ? "startAndEnd" : OverrideRules.position(slot.index, rows.count)

                                DecorationListItem {
                                    id: groupItem
                                    objectName: "proxyGroupItem"
                                    anchors.fill: parent
                                    title: slot.name
                                    subtitle: slot.typeName
                                    isInvalid: !slot.valid
                                    horizontalTitleGap: 8
                                    padding: ({ left: 16, right: slot.trailingInset, top: 0, bottom: 0 })
                                    onPressed: () => root.handleEditProxyGroup(slot.index)
                                    leading: Component {
                                        CommonTargetIcon { width: 32; height: 32; src: slot.icon }
                                    }
                                    trailing: Component {
                                        Row {
                                            InfoMessageButton {
                                                objectName: "proxyGroupAbnormal"
                                                anchors.verticalCenter: parent.verticalCenter
                                                visible: !slot.valid
                                                host: root.host
                                                message: L10n.tr.text("proxyGroupDetectedAbnormal")
                                            }
                                            // Takes no input itself: see the handle's area below.
                                            Item {
                                                objectName: "dragHandle"
                                                width: slot.handleSize
                                                height: slot.handleSize
                                                CommonIcon {
                                                    anchors.centerIn: parent
                                                    name: "drag_handle"
                                                    size: 24
                                                    color: Theme.onSurfaceVariant
                                                }
                                            }
                                        }
                                    }
                                }
                            }
                        }

                        // Over the handle rather than in the row: the lifted row is drawn as the drag
                        // image, which takes no input, and its handle must keep the drag going.
                        MouseArea {
                            objectName: "dragHandleArea"
                            anchors.right: parent.right
                            anchors.rightMargin: slot.rowInset + slot.trailingInset
                            anchors.verticalCenter: parent.verticalCenter
                            width: slot.handleSize
                            height: slot.handleSize
                            pressAndHoldInterval: 300
                            preventStealing: true
                            onPressAndHold: mouse => rows.startDrag(slot.index, mapToItem(rows, mouse.x, mouse.y).y)
                            onPositionChanged: mouse => {
                                if (slot.lifted)
                                    rows.follow(mapToItem(rows, mouse.x, mouse.y).y)
                            }
                            onReleased: if (slot.lifted) rows.finishDrag()
                            onCanceled: if (slot.lifted) rows.finishDrag()
                        }
                    }
                }
            }
        }

        CommonScrollBar {
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            anchors.right: parent.right
            visible: flick.visible
            controller: flick
        }
    }
}
