import QtQuick
import Quenzit

// The proxies page in the list style: every shown group as a header card that folds its rows of
// proxy cards. Items sit at exactly the offsets the controller computes and only those in view
// are built, so scroll targets are exact. The header of the group at the top stays pinned and is
// pushed away by the next one.
Item {
    id: root

    property ProxiesScope scope: null

    // The controller reads the list state itself: the members of the groups never reach the
    // script but one row at a time.
    readonly property int groupCount: controller.groupNames.length
    readonly property var unfoldSet: controller.unfoldSet
    readonly property int columns: controller.columns
    readonly property string cardType: controller.cardType
    readonly property string iconStyle: scope ? scope.style.iconStyle : "standard"
    readonly property alias flick: flick
    readonly property alias controller: controller
    property var headerState: null
    readonly property real viewportHeight: flick.height

    ProxyCardMetrics { id: cardMetrics; cardType: root.cardType }
    FontMetrics { id: titleMetrics; font: Theme.titleMedium }
    readonly property real headerHeight: Math.ceil(titleMetrics.height) + cardMetrics.bodyMedium + 26

    ProxiesListController {
        id: controller
        scope: root.scope
        headerHeight: root.headerHeight
        itemHeight: cardMetrics.itemHeight
        onLayoutChanged: Qt.callLater(root._adjustHeader)
    }

    function maxScrollExtent() { return Math.max(0, flick.contentHeight - flick.height) }
    function _adjustHeader() { headerState = controller.headerState(Math.max(0, flick.contentY)) }

    function handleChange(name) {
        _autoScrollToGroup(name)
        if (!scope)
            return
        const next = unfoldSet.slice()
        const at = next.indexOf(name)
        if (at >= 0)
            next.splice(at, 1)
        else
            next.push(name)
        scope.updateCurrentUnfoldSet(next)
        Qt.callLater(_adjustHeader)
    }
    function _autoScrollToGroup(name) {
        const top = controller.groupOffset(maxScrollExtent(), name)
        const target = controller.revealTarget(flick.height, top, top + headerHeight, flick.contentY, 0, maxScrollExtent())
        if (target !== null && target !== undefined)
            flick.contentY = target
    }
    function scrollToGroupSelected(name) {
        const base = controller.groupOffset(maxScrollExtent(), name)
        const bound = scope && scope.holders ? scope.holders.bindMember("selectedProxyNameProvider", name) : null
        const selected = bound ? bound.value : null
        const target = base + 8 + ProxiesRules.selectedOffset(controller.groupProxies(name), selected, columns, cardMetrics.itemHeight)
        jump.stop()
        jump.to = Math.max(0, Math.min(maxScrollExtent(), target))
        jump.start()
    }
    NumberAnimation { id: jump; target: flick; property: "contentY"; duration: 300; easing.type: Easing.InCubic }

    NullStatus {
        anchors.fill: parent
        visible: root.groupCount === 0
        label: L10n.tr.format("nullTip", L10n.tr.text("proxies"))
        illustration: Component { ProxyEmptyIllustration {} }
    }

    Flickable {
        id: flick
        objectName: "proxiesList"
        visible: root.groupCount > 0
        anchors.fill: parent
        anchors.margins: 16
        contentWidth: width
        contentHeight: controller.totalHeight
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        onContentYChanged: {
            root._adjustHeader()
            ScrollPositions.save("proxies_list", contentY)
        }
        Component.onCompleted: {
            const saved = ScrollPositions.saved("proxies_list")
            if (saved !== null && saved !== undefined)
                Qt.callLater(() => { flick.contentY = Math.min(saved, root.maxScrollExtent()) })
        }

        readonly property int first: Math.max(0, controller.itemAt(contentY))
        readonly property int last: Math.max(-1, controller.itemAt(contentY + height))
        // The slots only grow (to the most items seen in view at once) and slot k holds the item
        // whose index is k modulo their number, so scrolling past one item re-targets one slot
        // and every other slot keeps its item. Rows and gaps alternate: with an even number of
        // slots a slot keeps its kind and re-targets its row in place, where an odd number would
        // tear down and build a row of cards at every step.
        property int pool: 0
        readonly property int inView: controller.count > 0 ? Math.max(0, last - first + 1) : 0
        onInViewChanged: if (inView > pool) pool = inView + inView % 2

        Repeater {
            model: flick.pool
            delegate: Loader {
                id: slot
                required property int index
                readonly property int at: flick.first + ((slot.index - flick.first) % flick.pool + flick.pool) % flick.pool
                // The count ties the entry to the layout: a new layout re-reads it.
                readonly property var entry: controller.count >= 0 && at < controller.count ? controller.item(at) : null
                y: entry ? controller.start(at) : 0
                width: flick.width
                height: entry ? controller.height(at) : 0
                visible: entry !== null
                sourceComponent: !entry ? null : entry.kind === "header" ? headerComponent
                    : entry.kind === "row" ? rowComponent : null
            }
        }
    }

    Component {
        id: headerComponent
        ProxiesListHeader {
            readonly property var entry: parent ? parent.entry : null
            width: parent ? parent.width : 0
            scope: root.scope
            controller: root.controller
            group: entry ? root.controller.heading(entry.groupIndex) : null
            isExpand: entry ? root.unfoldSet.indexOf(entry.group) >= 0 : false
            iconStyle: root.iconStyle
            headerHeight: root.headerHeight
            onToggle: name => root.handleChange(name)
            onLocate: name => root.scrollToGroupSelected(name)
        }
    }
    Component {
        id: rowComponent
        Row {
            id: row
            readonly property var entry: parent ? parent.entry : null
            readonly property real cellWidth: (width - 8 * (root.columns - 1)) / root.columns
            width: parent ? parent.width : 0
            spacing: 8
            // One cell per column: a new row of the same group re-targets the cards in place.
            Repeater {
                model: root.columns
                BoundProxyCard {
                    required property int index
                    readonly property var proxy: row.entry && index < row.entry.proxies.length ? row.entry.proxies[index] : null
                    width: row.cellWidth
                    height: cardMetrics.itemHeight
                    visible: proxy !== null
                    scope: root.scope
                    groupName: row.entry ? row.entry.group : ""
                    groupType: row.entry ? row.entry.groupType : ""
                    testUrl: row.entry && row.entry.testUrl !== undefined ? row.entry.testUrl : null
                    cardType: root.cardType
                    metrics: cardMetrics
                    name: proxy ? proxy.name : ""
                    type: proxy ? proxy.type : ""
                }
            }
        }
    }

    // The pinned header: the group whose section holds the scroll position, pushed up by the next.
    Rectangle {
        id: pinned
        objectName: "pinnedHeader"
        readonly property int index: root.headerState ? (root.headerState.currentIndex >= root.groupCount ? 0 : root.headerState.currentIndex) : -1
        visible: root.groupCount > 0 && index >= 0
        x: 0
        y: -(root.headerState ? root.headerState.offset : 0)
        width: root.width
        height: root.headerHeight + 16 + 8
        color: Theme.surface
        clip: true
        ProxiesListHeader {
            x: 16
            y: 16
            width: parent.width - 32
            scope: root.scope
            controller: root.controller
            group: root.controller.count >= 0 ? root.controller.heading(pinned.index) : null
            isExpand: group ? root.unfoldSet.indexOf(group.name) >= 0 : false
            iconStyle: root.iconStyle
            headerHeight: root.headerHeight
            onToggle: name => root.handleChange(name)
            onLocate: name => root.scrollToGroupSelected(name)
        }
    }
    CommonScrollBar {
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.right: parent.right
        controller: flick
        thumbVisibility: true
        trackVisibility: true
    }
}
