import QtQuick
import Quenzit

// The proxies page in the tab style: one tab per shown group, each a grid of proxy cards. The
// selected tab follows, and sets, the current profile's current group. When the tabs do not fit,
// a more button at the right end opens a picker of every shown group.
Item {
    id: root

    property ProxiesScope scope: null

    readonly property var _mobile: scope && scope.holders ? scope.holders.bind("isMobileViewProvider") : null

    // The controller reads the tab state itself: the members of the groups never reach the script.
    readonly property int columns: controller.columns
    readonly property string cardType: controller.cardType
    readonly property bool isMobile: _mobile ? _mobile.value === true : false
    readonly property bool showsTabs: controller.groupCount > 0 && controller.hasTabs
    // Wider than the bar with its 16 + 16 margins: the bar scrolls.
    readonly property bool overflow: tabRow.width > tabBar.width - 32 + 0.5
    readonly property alias controller: controller
    readonly property alias tabFlick: tabFlick
    readonly property alias moreButton: moreButton
    readonly property Item currentGroupView: groupLoader.item
    property var _picker: null

    ProxiesTabController {
        id: controller
        scope: root.scope
    }
    ProxyCardMetrics { id: cardMetrics; cardType: root.cardType }

    // The mounted view of the current profile's current group, or null.
    function _currentView() {
        const name = scope ? scope.currentGroupName() : ""
        const view = groupLoader.item
        return view && view.groupName === name ? view : null
    }
    function scrollToGroupSelected() {
        const view = _currentView()
        if (view)
            view.scrollToSelected()
    }
    // Tests the shown proxies of the current group; settles when the tests have ended.
    function delayTestCurrentGroup() {
        if (!scope)
            return Promise.resolve()
        const view = _currentView()
        const run = scope.delayTest(view ? view.cards.proxyList() : [], view ? view.testUrl : null)
        return new Promise(resolve => {
            const ended = ended_run => {
                if (ended_run !== run)
                    return
                scope.delayTestEnded.disconnect(ended)
                resolve()
            }
            scope.delayTestEnded.connect(ended)
        })
    }
    function selectTab(index) {
        controller.select(index)
        _revealTab(index)
    }
    function chooseGroup(name) {
        const index = controller.names.indexOf(name)
        if (index < 0)
            return
        selectTab(index)
        if (scope)
            scope.updateCurrentGroupName(name)
        if (_picker && _picker.close)
            _picker.close()
    }
    function openPicker() {
        Sheets.showSheet(root, pickerComponent, {})
    }
    function _revealTab(index) {
        const tab = tabRepeater.itemAt(index)
        if (!tab)
            return
        const max = Math.max(0, tabFlick.contentWidth - tabFlick.width)
        let target = tabFlick.contentX
        if (tab.x < target)
            target = tab.x
        else if (tab.x + tab.width > target + tabFlick.width)
            target = tab.x + tab.width - tabFlick.width
        tabMotion.to = Math.max(0, Math.min(max, target))
        tabMotion.restart()
    }
    // A horizontal swipe over the cards moves to the next or previous tab.
    property real _swipeX: 0
    function _swipeEnded(dx) {
        if (Math.abs(dx) < Math.min(96, width / 4))
            return
        const next = controller.currentIndex + (dx < 0 ? 1 : -1)
        if (next >= 0 && next < controller.names.length)
            selectTab(next)
    }
    NumberAnimation { id: tabMotion; target: tabFlick; property: "contentX"; duration: 300; easing.type: Easing.OutCubic }

    NullStatus {
        objectName: "proxiesNullStatus"
        anchors.fill: parent
        visible: !root.showsTabs
        label: L10n.tr.format("nullTip", L10n.tr.text("proxies"))
        illustration: Component { ProxyEmptyIllustration {} }
    }

    Item {
        id: tabBar
        visible: root.showsTabs
        width: parent.width
        height: 48

        Flickable {
            id: tabFlick
            objectName: "tabBarFlick"
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: root.overflow ? 32 : 16
            contentWidth: tabRow.width
            contentHeight: height
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds
            clip: true

            Row {
                id: tabRow
                height: parent.height
                Repeater {
                    id: tabRepeater
                    model: controller.names
                    delegate: Item {
                        id: tab
                        required property string modelData
                        required property int index
                        readonly property bool current: controller.currentIndex === index
                        objectName: "tab_" + modelData
                        width: label.implicitWidth + 32
                        height: tabRow.height
                        EmojiText {
                            id: label
                            anchors.centerIn: parent
                            text: tab.modelData
                            font: Theme.titleSmall
                            color: tab.current ? Theme.primary : Theme.onSurfaceVariant
                        }
                        Rectangle {
                            visible: tab.current
                            anchors.bottom: parent.bottom
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: label.implicitWidth
                            height: 3
                            radius: 1.5
                            color: Theme.primary
                        }
                        TapHandler { onTapped: root.selectTab(tab.index) }
                    }
                }
            }
        }

        Rectangle {
            id: moreButton
            objectName: "moreButton"
            visible: root.overflow
            anchors.right: parent.right
            height: parent.height
            width: 48
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0.0; color: Theme.withAlpha(Theme.surface, 26) }
                GradientStop { position: 0.1; color: Theme.surface }
            }
            CommonIconButton {
                objectName: "moreIcon"
                anchors.centerIn: parent
                iconName: root.isMobile ? "expand_more" : "chevron_right"
                onClicked: root.openPicker()
            }
        }
    }

    Loader {
        id: groupLoader
        visible: root.showsTabs
        anchors.top: tabBar.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        active: root.showsTabs
        readonly property var group: root.showsTabs ? controller.currentGroup : null
        DragHandler {
            objectName: "tabSwipe"
            target: null
            yAxis.enabled: false
            enabled: controller.names.length > 1
            onActiveTranslationChanged: if (active) root._swipeX = activeTranslation.x
            onActiveChanged: {
                if (active)
                    root._swipeX = 0
                else
                    root._swipeEnded(root._swipeX)
            }
        }
        sourceComponent: ProxyGroupView {
            scope: root.scope
            group: groupLoader.group
            columns: root.columns
            cardType: root.cardType
            metrics: cardMetrics
        }
    }

    Component {
        id: pickerComponent
        AdaptiveSheetScaffold {
            id: picker
            objectName: "groupPicker"
            title: L10n.tr.text("proxyGroup")
            function close() { ContextShortcuts.safeNestedPop(picker, null) }
            Component.onCompleted: root._picker = picker
            Component.onDestruction: if (root._picker === picker) root._picker = null
            CommonFlickable {
                width: parent ? parent.width : 0
                height: parent ? parent.height : 0
                contentHeight: flow.implicitHeight + 32
                clip: true
                Flow {
                    id: flow
                    x: 16
                    y: 16
                    width: parent.width - 32
                    spacing: 8
                    Repeater {
                        model: controller.names
                        SettingTextCard {
                            required property string modelData
                            required property int index
                            objectName: "pick_" + modelData
                            label: modelData
                            isSelected: index === controller.currentIndex
                            tapAction: () => root.chooseGroup(modelData)
                        }
                    }
                }
            }
        }
    }
}
