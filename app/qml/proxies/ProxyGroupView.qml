import QtQuick
import Quenzit

// One tab: the group's shown proxies as rows of cards, a fixed number of columns, 8 between
// cells, every row exactly one card high, 16 around and 96 below (room for the floating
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

    // Rows of `columns` cards in a list that re-uses its rows: a row scrolled out is re-targeted
    // at the row scrolled in, its cards following their new proxies, where a grid of cells builds
    // every card that comes into view afresh.
    ListView {
        id: grid
        objectName: "proxyGrid"
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16 - 8
        topMargin: 16
        bottomMargin: 96
        clip: true
        readonly property real cellWidth: Math.floor(width / Math.max(1, root.columns))
        readonly property real cellHeight: root.itemHeight + 8
        model: Math.ceil(cards.count / Math.max(1, root.columns))
        boundsBehavior: Flickable.StopAtBounds
        reuseItems: true
        delegate: Item {
            id: cardRow
            required property int index
            width: grid.width
            height: grid.cellHeight
            Repeater {
                model: root.columns
                BoundProxyCard {
                    required property int index
                    // The count is re-announced at every reset: the proxy is read afresh then.
                    readonly property var proxy: cards.count >= 0 ? cards.proxyAt(cardRow.index * root.columns + index) : null
                    x: index * grid.cellWidth
                    width: grid.cellWidth - 8
                    height: root.itemHeight
                    visible: proxy !== null && proxy !== undefined
                    scope: root.scope
                    groupName: root.groupName
                    groupType: root.group ? root.group.type : ""
                    testUrl: root.testUrl
                    cardType: root.cardType
                    metrics: root.metrics
                    name: proxy ? proxy.name : ""
                    type: proxy ? proxy.type : ""
                }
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
