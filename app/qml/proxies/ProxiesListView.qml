import QtQuick
import Quenzit

// The proxies page in the list style: every shown group as a header card that folds its rows of
// proxy cards. Items sit at exactly the offsets the controller computes and only those in view
// are built, so scroll targets are exact. The header of the group at the top stays pinned and is
// pushed away by the next one.
Item {
    id: root

    property ProxiesScope scope: null

    readonly property var _listState: scope && scope.holders ? scope.holders.bind("proxiesListStateProvider") : null
    readonly property var listState: _listState && _listState.value ? _listState.value : null
    readonly property var groups: listState ? listState.groups : []
    readonly property var unfoldSet: listState ? listState.currentUnfoldSet : []
    readonly property int columns: listState ? Math.max(1, listState.columns) : 2
    readonly property string cardType: listState ? listState.proxyCardType : "expand"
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
        state: root.listState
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
        visible: root.groups.length === 0
        label: L10n.tr.format("nullTip", L10n.tr.text("proxies"))
        illustration: Component { ProxyEmptyIllustration {} }
    }

    Flickable {
        id: flick
        objectName: "proxiesList"
        visible: root.groups.length > 0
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

        Repeater {
            model: controller.items.length > 0 ? Math.max(0, flick.last - flick.first + 1) : 0
            delegate: Loader {
                id: slot
                required property int index
                readonly property int at: flick.first + index
                readonly property var entry: at < controller.items.length ? controller.items[at] : null
                y: at < controller.starts.length ? controller.starts[at] : 0
                width: flick.width
                height: at < controller.heights.length ? controller.heights[at] : 0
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
            group: entry ? controller.group(entry.group) : null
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
            readonly property var group: entry ? controller.group(entry.group) : null
            readonly property real cellWidth: (width - 8 * (root.columns - 1)) / root.columns
            width: parent ? parent.width : 0
            spacing: 8
            Repeater {
                model: row.entry ? row.entry.proxies : []
                BoundProxyCard {
                    required property var modelData
                    width: row.cellWidth
                    height: cardMetrics.itemHeight
                    scope: root.scope
                    groupName: row.entry ? row.entry.group : ""
                    groupType: row.group ? row.group.type : ""
                    testUrl: row.group && row.group.testUrl !== undefined ? row.group.testUrl : null
                    cardType: root.cardType
                    metrics: cardMetrics
                    name: modelData.name
                    type: modelData.type
                }
            }
        }
    }

    // The pinned header: the group whose section holds the scroll position, pushed up by the next.
    Rectangle {
        id: pinned
        objectName: "pinnedHeader"
        readonly property int index: root.headerState ? (root.headerState.currentIndex >= root.groups.length ? 0 : root.headerState.currentIndex) : -1
        visible: root.groups.length > 0 && index >= 0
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
            group: pinned.index >= 0 && pinned.index < root.groups.length ? root.groups[pinned.index] : null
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
