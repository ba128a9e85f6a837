import QtQuick
import Quenzit

// One tab: the group's shown proxies as a grid of cards, a fixed number of columns, 8 between
// cells, every cell exactly one card high, 16 around and 96 below (room for the floating
// button). Only the rows in view are built. The scroll position is kept per profile and group
// while the app runs.
Item {
    id: root

    property ProxiesScope scope: null
    property var group: null
    property int columns: 2
    property string cardType: "expand"
    property ProxyCardMetrics metrics: null

    readonly property string groupName: group ? group.name : ""
    readonly property var testUrl: group && group.testUrl !== undefined ? group.testUrl : null
    readonly property real itemHeight: metrics ? metrics.itemHeight : 104
    readonly property alias grid: grid
    readonly property alias cards: cards
    readonly property string pageKey: ProxiesRules.pageKey(scope ? scope.profileKey : "null", groupName)

    ProxyCardModel {
        id: cards
        scope: root.scope
        group: root.group
    }

    // The offset of the row holding the selected proxy (row 0: −8).
    function selectedOffset() {
        const bound = scope && scope.holders ? scope.holders.bindMember("selectedProxyNameProvider", groupName) : null
        const selected = bound ? bound.value : null
        if (bound)
            bound.release()
        return ProxiesRules.selectedOffset(cards.proxyList(), selected, columns, itemHeight)
    }

    function maxScrollExtent() {
        return Math.max(0, grid.contentHeight + grid.topMargin + grid.bottomMargin - grid.height)
    }

    function scrollToSelected() {
        const max = maxScrollExtent()
        if (max <= 0)
            return
        const target = Math.min(selectedOffset() + 16, max)
        scrollMotion.stop()
        scrollMotion.from = grid.contentY
        scrollMotion.to = target - grid.topMargin
        scrollMotion.start()
    }

    NumberAnimation {
        id: scrollMotion
        target: grid
        property: "contentY"
        duration: 300
        easing.type: Easing.InCubic
    }

    GridView {
        id: grid
        objectName: "proxyGrid"
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16 - 8
        topMargin: 16
        bottomMargin: 96
        clip: true
        model: cards
        cellWidth: Math.floor(width / Math.max(1, root.columns))
        cellHeight: root.itemHeight + 8
        boundsBehavior: Flickable.StopAtBounds
        reuseItems: true
        delegate: Item {
            id: cell
            required property string name
            required property string type
            required property string description
            required property var delay
            required property bool selected
            required property bool pinned
            width: grid.cellWidth
            height: grid.cellHeight
            ProxyCard {
                width: cell.width - 8
                height: root.itemHeight
                scope: root.scope
                groupName: root.groupName
                groupType: root.group ? root.group.type : ""
                testUrl: root.testUrl
                cardType: root.cardType
                metrics: root.metrics
                name: cell.name
                type: cell.type
                description: cell.description
                delay: cell.delay
                selected: cell.selected
                pinned: cell.pinned
            }
        }
        onContentYChanged: if (movingVertically || scrollMotion.running) ScrollPositions.save(root.pageKey, contentY + topMargin)
        Component.onCompleted: {
            const saved = ScrollPositions.saved(root.pageKey)
            if (saved !== null && saved !== undefined)
                Qt.callLater(() => { grid.contentY = saved - grid.topMargin })
        }
    }
    CommonScrollBar {
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.right: parent.right
        controller: grid
    }
}
