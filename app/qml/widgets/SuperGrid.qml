import QtQuick
import Quenzit

// The editing form of a card grid: every card wobbles and carries a close badge; a card dragged
// (press and move) to another card takes that card's place while the cards between shift one
// place; the badge removes a card; `handleAdd` appends one. `items` ({ crossAxisCellCount, ... })
// is read once, at creation; each card is made by `delegate` with the item as `modelData`.
// `updated` follows every change of the list; `childrenData()` gives the list in its order and
// `isTransformCompleter()` a promise that settles once the last drop has flown into place.
Item {
    id: root

    property var items: []
    property Component delegate: null
    property int crossAxisCount: 4
    property real mainAxisSpacing: 0
    property real crossAxisSpacing: 0

    readonly property alias gridState: gridState
    readonly property alias grid: grid

    signal updated()

    property var _data: ({})
    property real _shake: 0
    property Flickable _scrollView: null
    // The pointer's place in the grid and where the card was grabbed, while dragging.
    property point _pointer: Qt.point(0, 0)
    property point _grab: Qt.point(0, 0)
    property int _hovered: -1

    function childrenData() { return gridState.children.map(id => _data[id]) }
    function handleAdd(item) {
        const copy = Object.assign({}, _data)
        const id = gridState.handleAdd(item.crossAxisCellCount || 1)
        copy[id] = item
        _data = copy
    }
    function isTransformCompleter() {
        return new Promise(resolve => gridState.whenTransformed(() => resolve(true)))
    }

    function _cellOf(id) {
        for (let i = 0; i < cells.count; ++i) {
            const cell = cells.itemAt(i)
            if (cell && cell.cardId === id)
                return cell
        }
        return null
    }
    function _measure() {
        const sizes = []
        const offsets = []
        for (let i = 0; i < cells.count; ++i) {
            const cell = cells.itemAt(i)
            sizes.push({ width: cell.width, height: cell.height })
            offsets.push({ x: cell.x, y: cell.y })
        }
        const origin = root.mapToGlobal(0, 0)
        return { sizes: sizes, offsets: offsets, width: root.width, height: grid.height,
            originX: origin.x, originY: origin.y }
    }
    // The card under a point of the grid, where it is shown; the dragged card has no drop target.
    function _hover(point) {
        let found = -1
        for (let i = 0; i < cells.count; ++i) {
            const cell = cells.itemAt(i)
            const shift = gridState.displacement(cell.cardId)
            if (cell.cardId !== gridState.dragId && point.x >= cell.x + shift.x && point.x < cell.x + shift.x + cell.width
                && point.y >= cell.y + shift.y && point.y < cell.y + shift.y + cell.height)
                found = cell.cardId
        }
        if (found !== _hovered) {
            _hovered = found
            if (found >= 0)
                gridState.dropTargetEntered(found)
        }
    }
    function _findScrollView() {
        for (let p = root.parent; p; p = p.parent) {
            if (p instanceof Flickable)
                return p
        }
        return null
    }

    implicitHeight: grid.height
    Component.onCompleted: {
        const ids = gridState.start(items.map(item => item.crossAxisCellCount || 1))
        const data = {}
        ids.forEach((id, i) => data[id] = items[i])
        _data = data
        _scrollView = _findScrollView()
    }
    onParentChanged: _scrollView = _findScrollView()

    SuperGridState {
        id: gridState
        mainAxisSpacing: root.mainAxisSpacing
        crossAxisSpacing: root.crossAxisSpacing
        measurer: root._measure
        onUpdate: root.updated()
    }

    FrameAnimation {
        running: gridState.animating
        onTriggered: gridState.advance(frameTime)
    }

    SequentialAnimation on _shake {
        running: root.visible
        loops: Animation.Infinite
        NumberAnimation { from: -0.012; to: 0.012; duration: 120; easing.type: Easing.InOutCubic }
        NumberAnimation { from: 0.012; to: -0.012; duration: 120; easing.type: Easing.InOutCubic }
    }

    // Grid layer: no input while a dropped card flies in.
    ActivateBox {
        width: root.width
        height: grid.height
        active: !gridState.flying

        CommonGrid {
            id: grid
            width: root.width
            crossAxisCount: root.crossAxisCount
            mainAxisSpacing: root.mainAxisSpacing
            crossAxisSpacing: root.crossAxisSpacing

            Repeater {
                id: cells
                model: gridState.itemIds

                delegate: GridItem {
                    id: cell

                    required property var modelData
                    readonly property int cardId: modelData
                    readonly property bool dragged: gridState.dragId === cardId
                    // Drawn anew whenever the dragged card changes.
                    readonly property real factor: gridState.dragId, 0.7 + Math.random() * 0.3
                    property point shift: gridState.displacement(cardId)

                    crossAxisCellCount: gridState.spanOf(cardId)

                    Connections {
                        target: gridState
                        function onFrame() { cell.shift = gridState.displacement(cell.cardId) }
                    }

                    Item {
                        width: cell.width
                        height: card.implicitHeight
                        transform: Translate { x: cell.shift.x; y: cell.shift.y }
                        // While flying in, the slot stays reserved and empty.
                        visible: !(gridState.flying && cell.dragged)

                        Item {
                            id: deletable
                            anchors.fill: parent
                            rotation: gridState.flying || cell.dragged ? 0 : root._shake * cell.factor * 180 / Math.PI
                            opacity: cell.dragged ? 0.6 : 1

                            ActivateBox {
                                id: card
                                width: parent.width
                                active: false
                                scale: 1 - 0.6 * removal.value
                                opacity: 1 - removal.value
                                Loader {
                                    width: parent.width
                                    sourceComponent: root.delegate
                                    property var modelData: root._data[cell.cardId]
                                }
                            }

                            DragHandler {
                                target: null
                                enabled: !gridState.flying && gridState.dragId < 0 || cell.dragged
                                onActiveChanged: {
                                    if (active) {
                                        root._grab = Qt.point(centroid.pressPosition.x, centroid.pressPosition.y)
                                        root._pointer = cell.mapToItem(root, centroid.position)
                                        root._hovered = cell.cardId
                                        gridState.dragStarted(cell.cardId)
                                    } else if (cell.dragged) {
                                        const release = proxy.mapToGlobal(0, 0)
                                        gridState.dragEnded(release.x, release.y)
                                        root._hovered = -1
                                    }
                                }
                                onCentroidChanged: {
                                    if (!active || !cell.dragged)
                                        return
                                    const next = cell.mapToItem(root, centroid.position)
                                    gridState.dragMoved(next.x - root._pointer.x, next.y - root._pointer.y)
                                    root._pointer = next
                                    root._hover(next)
                                }
                            }

                            // The close badge, sticking out 8 beyond the top-right corner.
                            Rectangle {
                                id: badge
                                property bool shown: !gridState.flying && !cell.dragged && removal.value === 0
                                visible: shown
                                x: parent.width - width + 8
                                y: -8
                                width: 24
                                height: 24
                                radius: 12
                                color: Theme.primary
                                Accessible.role: Accessible.Button
                                Accessible.name: "close"
                                Accessible.onPressAction: removal.start()
                                CommonIcon {
                                    anchors.centerIn: parent
                                    name: "close"
                                    size: 20
                                    color: Theme.onPrimary
                                }
                                TapHandler { onTapped: removal.start() }
                            }
                        }

                        QtObject {
                            id: removal
                            property real value: 0
                            property NumberAnimation run: NumberAnimation {
                                target: removal
                                property: "value"
                                from: 0
                                to: 1
                                duration: 300
                                easing.type: Easing.Bezier
                                easing.bezierCurve: [0.42, 0, 1, 1, 1, 1]
                                onFinished: gridState.deleteCard(cell.cardId)
                            }
                            function start() { if (!run.running && value === 0) run.start() }
                        }
                    }
                }
            }
        }
    }

    // The raised copy under the pointer while dragging; the flying copy after the drop.
    Item {
        id: proxy
        visible: gridState.dragId >= 0
        width: gridState.draggedWidth
        height: gridState.draggedHeight
        x: gridState.flying ? gridState.flightPoint.x : root._pointer.x - root._grab.x
        y: gridState.flying ? gridState.flightPoint.y : root._pointer.y - root._grab.y
        z: 1

        // Raised (elevation 6) on the plain card surface while it follows the pointer.
        CommonCard {
            type: "plain"
            width: proxy.width
            height: proxy.height
            ActivateBox {
                active: false
                width: proxy.width
                Loader {
                    width: proxy.width
                    active: proxy.visible
                    sourceComponent: root.delegate
                    property var modelData: root._data[gridState.dragId]
                }
            }
            Rectangle {
                anchors.fill: parent
                radius: 14
                color: Theme.withAlpha(Theme.surfaceTint, Math.round(255 * Theme.tintOpacity(Theme.elevation.level3)))
                visible: !gridState.flying
            }
        }
    }

    // Edge auto-scroll of the nearest scroll view, from the vertical movement only.
    Timer {
        interval: 25
        repeat: true
        running: gridState.dragId >= 0 && !gridState.flying && root._scrollView !== null
        onTriggered: {
            const view = root._scrollView
            const top = view.mapToGlobal(0, 0).y
            const target = gridState.autoScrollTarget(top, top + view.height, view.contentY,
                Math.max(0, view.contentHeight - view.height))
            if (!isNaN(target))
                view.contentY = target
        }
    }
}
