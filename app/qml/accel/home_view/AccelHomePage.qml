import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quenzit

// The account home of the "home" navigation entry: notices, the power control, the TUN and mode
// cards, the node in use and the subscription summary. Connection, mode, TUN and nodes follow
// the holders live; the summary and notices change only after a load.
Rectangle {
    id: root
    objectName: "homePage"
    color: AppColors.pageBg

    property var controller: AccelHomeController {}
    // The navigator the node card pushes the proxies page on; the nearest one by default.
    property var navigator: null

    readonly property var _started: AccelHolders.bind("isStartProvider")
    readonly property var _connected: AccelHolders.bind("isConnectedProvider")
    readonly property var _patch: AccelHolders.bind("patchClashConfigProvider")
    readonly property var _groups: AccelHolders.bind("currentGroupsStateProvider")
    readonly property var _groupList: _groups && _groups.value ? (_groups.value.value || _groups.value.groups || _groups.value) : []
    readonly property string _firstGroup: _groupList && _groupList.length > 0 ? (_groupList[0].name || "") : ""
    // The first group's choice is a member of a family: only bindMember reaches it.
    readonly property var _selected: _firstGroup.length > 0 ? Holders.bindMember("selectedProxyNameProvider", _firstGroup) : null

    // Started in every phase of a run: also while a start still applies the profile or the kernel
    // restarts under it; a tap then stops.
    property bool started: _started ? _started.value === true : false
    // Connected once the kernel listens on a configuration it accepted (or would, but for the
    // on-demand pause).
    property bool connected: _connected ? _connected.value === true : false
    readonly property bool starting: started && !connected
    property string mode: _patch && _patch.value ? _patch.value.mode : "rule"
    property bool tunEnable: _patch && _patch.value && _patch.value.tun ? _patch.value.tun.enable === true : false
    property int groupCount: _groupList && _groupList.length !== undefined ? _groupList.length : 0
    property string selectedNode: _selected && _selected.value ? _selected.value : ""

    property color powerTone: connected ? "#00BC7D" : starting ? Qt.rgba(0, 0.737, 0.49, 0.55) : AppColors.textTertiary
    Behavior on powerTone { ColorAnimation { duration: 400 } }
    readonly property int step: root.controller.stepFor(height)
    readonly property bool sideBySide: root.controller.sideBySideAt(column.width)

    Component.onCompleted: {
        _navigator = root.navigator || root._nearestNavigator()
        root.controller.start()
    }

    function tapPower() {
        if (root.controller.powerTap(root.started) === "offer")
            messageBar.show("当前没有可用套餐，请先购买套餐", 5000, "info", "去购买")
    }
    function setTun(enable) {
        root.controller.setTunEnable(enable)
    }
    function openProxies() {
        const items = ViewRules.originalNavigationItems()
        if (!items || items.length === 0)
            return
        let item = items[0]
        for (const candidate of items) {
            if (candidate.label === "proxies") {
                item = candidate
                break
            }
        }
        const nav = root.navigator || root._nearestNavigator()
        // A second press while the page slides in would push it twice.
        if (nav && nav.busy)
            return
        if (nav && nav.pushPage)
            nav.pushPage(Qt.resolvedUrl(item.source), {})
        else if (nav)
            nav.push(Qt.resolvedUrl(item.source))
    }
    // The page sits inside the entry page its navigator holds, so the navigator is an ancestor
    // rather than the view this item was pushed on.
    function _nearestNavigator() {
        for (let item = root.parent; item; item = item.parent) {
            if (typeof item.pushPage === "function" || item instanceof StackView)
                return item
        }
        return null
    }
    function openNotice(index, popupForm) {
        const dialog = Dialogs.open(root, noticeComponent,
            { notice: root.controller.notices[index], popupForm: popupForm })
        return dialog
    }

    // Where the page is, for the notice that pops up by itself: it belongs to this visit of the
    // page (the page may outlive a switch to another entry), and waits while a page lies over the
    // home (the proxies page pushed from the node card). The controller decides when it shows.
    property var _navigator: null
    readonly property var _pageLabel: AccelHolders.bind("currentPageLabelProvider")
    readonly property bool entryShown: {
        const label = _pageLabel ? _pageLabel.value : "home"
        return label === "home" || label === "dashboard"
    }
    readonly property bool covered: !!_navigator && (_navigator.depth > 1 || _navigator.overlayCount > 0)
    Binding { target: root.controller; property: "pageShown"; value: root.entryShown }
    Binding { target: root.controller; property: "pageCovered"; value: root.covered }

    Connections {
        target: root.controller
        function onMessage(text, kind, durationMs) { messageBar.show(text, durationMs, kind) }
        function onPopupNotice(index) { root.openNotice(index, true) }
    }
    Component { id: noticeComponent; AccelNoticeDialog {} }

    AuthSpinner {
        anchors.centerIn: parent
        visible: root.controller.loading
        side: 32
        color: AppColors.textSecondary
    }

    Flickable {
        id: flick
        anchors.fill: parent
        visible: !root.controller.loading
        contentHeight: Math.max(height, column.implicitHeight + root.step * 2)
        clip: true

        ColumnLayout {
            id: column
            x: 24
            y: root.step
            width: flick.width - 48
            spacing: root.step

            // Top bar: the notice banner and the refresh button.
            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                Rectangle {
                    id: banner
                    objectName: "noticeBanner"
                    visible: root.controller.notices.length > 0
                    Layout.fillWidth: true
                    implicitHeight: titleRow.height + (root.controller.notices.length > 1 ? 38 : 24)
                    radius: 14
                    color: AppColors.surface
                    border.color: AppColors.border
                    property int current: 0
                    // A title takes a second line rather than be cut when it does not fit on one
                    // (a narrow window, large text); the row is as high as the tallest title.
                    readonly property real titleHeight: {
                        let height = 24
                        for (let i = 0; i < titleProbes.count; ++i) {
                            const probe = titleProbes.itemAt(i)
                            if (probe)
                                height = Math.max(height, probe.implicitHeight)
                        }
                        return height
                    }
                    Repeater {
                        id: titleProbes
                        model: root.controller.notices
                        delegate: Text {
                            required property var modelData
                            visible: false
                            width: pager.width
                            text: modelData.title
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            maximumLineCount: 2
                            font.pixelSize: Theme.textSize(14)
                        }
                    }
                    RowLayout {
                        id: titleRow
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.top: parent.top
                        anchors.margins: 12
                        height: banner.titleHeight
                        spacing: 8
                        CommonIcon { name: "campaign"; size: 20; color: AppColors.textPrimary }
                        ListView {
                            id: pager
                            Layout.fillWidth: true
                            Layout.fillHeight: true
                            orientation: ListView.Horizontal
                            snapMode: ListView.SnapOneItem
                            highlightRangeMode: ListView.StrictlyEnforceRange
                            interactive: count > 1
                            clip: true
                            model: root.controller.notices
                            onCurrentIndexChanged: banner.current = currentIndex
                            delegate: Text {
                                required property var modelData
                                required property int index
                                width: pager.width
                                height: pager.height
                                text: modelData.title
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                maximumLineCount: 2
                                elide: Text.ElideRight
                                verticalAlignment: Text.AlignVCenter
                                font.pixelSize: Theme.textSize(14)
                                color: AppColors.textPrimary
                                MouseArea {
                                    anchors.fill: parent
                                    enabled: pager.count === 1
                                    onClicked: root.openNotice(0, false)
                                }
                            }
                        }
                        Rectangle {
                            visible: pager.count > 1
                            implicitWidth: badge.implicitWidth + 12
                            implicitHeight: Math.max(22, badge.implicitHeight + 4)
                            radius: 11
                            color: AppColors.surfaceLow
                            RowLayout {
                                id: badge
                                anchors.centerIn: parent
                                spacing: 2
                                Text {
                                    text: pager.count + "条"
                                    font.pixelSize: Theme.textSize(11)
                                    color: AppColors.textSecondary
                                }
                                CommonIcon { name: "swipe"; size: 14; color: AppColors.textSecondary }
                            }
                        }
                    }
                    Row {
                        visible: pager.count > 1
                        anchors.horizontalCenter: parent.horizontalCenter
                        anchors.bottom: parent.bottom
                        anchors.bottomMargin: 8
                        spacing: 4
                        Repeater {
                            model: pager.count
                            delegate: Rectangle {
                                required property int index
                                width: index === banner.current ? 14 : 6
                                height: 6
                                radius: 3
                                color: index === banner.current ? AppColors.textPrimary : AppColors.border
                                Behavior on width { NumberAnimation { duration: 200 } }
                            }
                        }
                    }
                }
                Item {
                    visible: root.controller.notices.length === 0
                    Layout.fillWidth: true
                }
                AbstractButton {
                    objectName: "refreshButton"
                    implicitWidth: 44
                    implicitHeight: 44
                    enabled: !root.controller.refreshing
                    onClicked: root.controller.refresh()
                    CommonToolTip { text: "刷新订阅"; visible: parent.hovered }
                    hoverEnabled: true
                    background: Rectangle {
                        radius: 12
                        color: AppColors.surface
                        border.color: AppColors.border
                    }
                    contentItem: Item {
                        AuthSpinner {
                            anchors.centerIn: parent
                            visible: root.controller.refreshing
                            side: 22
                            color: AppColors.textSecondary
                        }
                        CommonIcon {
                            anchors.centerIn: parent
                            visible: !root.controller.refreshing
                            name: "refresh"
                            color: AppColors.textPrimary
                        }
                    }
                }
            }

            // The power control.
            ColumnLayout {
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: root.step * 0.5
                Layout.bottomMargin: root.step * 0.5
                spacing: 12
                Item {
                    Layout.alignment: Qt.AlignHCenter
                    implicitWidth: 136
                    implicitHeight: 136
                    Rectangle {
                        anchors.centerIn: parent
                        width: 136
                        height: 136
                        radius: 68
                        color: "transparent"
                        border.width: 10
                        border.color: Qt.rgba(0, 0.737, 0.49, root.connected ? 0.18 : 0)
                        Behavior on border.color { ColorAnimation { duration: 400 } }
                    }
                    AbstractButton {
                        id: power
                        objectName: "powerButton"
                        anchors.centerIn: parent
                        width: 112
                        height: 112
                        onClicked: root.tapPower()
                        background: Rectangle {
                            radius: 56
                            color: AppColors.surface
                            border.width: 2
                            border.color: root.powerTone
                        }
                        contentItem: CommonIcon {
                            name: "power_settings_new"
                            size: 52
                            color: root.powerTone
                        }
                    }
                }
                Text {
                    objectName: "powerState"
                    Layout.alignment: Qt.AlignHCenter
                    text: root.connected ? "已连接" : root.starting ? "正在连接" : "未连接"
                    font.pixelSize: Theme.textSize(20)
                    font.bold: true
                    color: root.connected ? "#00BC7D" : AppColors.textPrimary
                }
                Text {
                    Layout.alignment: Qt.AlignHCenter
                    text: root.connected ? "安全隧道已启动" : root.starting ? "正在启动安全隧道，点击按钮取消" : "点击按钮开启安全连接"
                    font.pixelSize: Theme.textSize(13)
                    color: AppColors.textSecondary
                }
            }

            // TUN and mode cards: side by side from 520 wide, else stacked.
            GridLayout {
                objectName: "cardsGrid"
                Layout.fillWidth: true
                columns: root.sideBySide ? 2 : 1
                columnSpacing: 16
                rowSpacing: 16
                Rectangle {
                    objectName: "tunCard"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.preferredWidth: 1
                    implicitHeight: 92
                    radius: 16
                    color: AppColors.surface
                    border.color: AppColors.border
                    RowLayout {
                        anchors.fill: parent
                        anchors.margins: 16
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 4
                            // Filling, so the texts take the spare width and the switch sits at the end.
                            Text { Layout.fillWidth: true; text: "TUN 模式"; font.pixelSize: Theme.textSize(15); font.bold: true; color: AppColors.textPrimary }
                            Text { Layout.fillWidth: true; text: "接管全系统流量"; font.pixelSize: Theme.textSize(12); color: AppColors.textSecondary }
                        }
                        CommonSwitch {
                            objectName: "tunSwitch"
                            value: root.tunEnable
                            onToggledTo: enable => root.setTun(enable)
                        }
                    }
                }
                Rectangle {
                    objectName: "modeCard"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.preferredWidth: 1
                    implicitHeight: 92
                    radius: 16
                    color: AppColors.surface
                    border.color: AppColors.border
                    RowLayout {
                        anchors.fill: parent
                        anchors.margins: 16
                        spacing: 12
                        ColumnLayout {
                            spacing: 4
                            Text { text: "出站规则"; font.pixelSize: Theme.textSize(15); font.bold: true; color: AppColors.textPrimary }
                            Text { text: "分流策略"; font.pixelSize: Theme.textSize(12); color: AppColors.textSecondary }
                        }
                        Item { Layout.fillWidth: true }
                        Rectangle {
                            implicitWidth: segments.implicitWidth + 8
                            implicitHeight: 36
                            radius: 10
                            color: AppColors.surfaceLow
                            Row {
                                id: segments
                                anchors.centerIn: parent
                                Repeater {
                                    model: [["规则", "rule"], ["全局", "global"], ["直连", "direct"]]
                                    delegate: AbstractButton {
                                        required property var modelData
                                        required property int index
                                        objectName: "mode_" + modelData[1]
                                        readonly property bool current: root.mode === modelData[1]
                                        implicitWidth: 52
                                        implicitHeight: 28
                                        onClicked: root.controller.changeMode(index)
                                        background: Rectangle {
                                            radius: 8
                                            color: parent.current ? AppColors.primaryAction : "transparent"
                                            Behavior on color { ColorAnimation { duration: 200 } }
                                        }
                                        contentItem: Text {
                                            text: modelData[0]
                                            horizontalAlignment: Text.AlignHCenter
                                            verticalAlignment: Text.AlignVCenter
                                            font.pixelSize: Theme.textSize(13)
                                            color: parent.current ? AppColors.onPrimaryAction : AppColors.textPrimary
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }

            // The node in use.
            AbstractButton {
                objectName: "nodeCard"
                Layout.fillWidth: true
                // 72 high, or what its two lines need under a large text scale.
                implicitHeight: Math.max(72, implicitContentHeight + topPadding + bottomPadding)
                padding: 16
                onClicked: root.openProxies()
                background: Rectangle {
                    radius: 16
                    color: AppColors.surface
                    border.color: AppColors.border
                }
                contentItem: RowLayout {
                    spacing: 12
                    CommonIcon { name: "language"; color: AppColors.textPrimary }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Text { text: "当前加速节点"; font.pixelSize: Theme.textSize(12); color: AppColors.textSecondary }
                        Text {
                            objectName: "nodeName"
                            Layout.fillWidth: true
                            text: root.controller.nodeLabelFor(root.groupCount, root.selectedNode)
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font.pixelSize: Theme.textSize(15)
                            font.bold: true
                            color: AppColors.textPrimary
                        }
                    }
                    Text { text: "切换"; font.pixelSize: Theme.textSize(13); color: AppColors.textSecondary }
                    CommonIcon { name: "chevron_right"; size: 20; color: AppColors.textSecondary }
                }
            }

            // The subscription summary: one line, or the expiry above the remaining traffic when
            // one line does not fit (a narrow window, large text).
            GridLayout {
                id: summary
                Layout.alignment: Qt.AlignHCenter
                // Measured from the texts and icons themselves: a row's implicit width is brought
                // up to date only while the page lays itself out, so a line measured from the rows
                // after a text grew is found too wide a pass late, when it has already widened the
                // whole column (and rewrapped the notice titles above) for that pass. The layout
                // gives each item a whole number of pixels, rounded up.
                readonly property real lineWidth: Math.ceil(expiryIcon.implicitWidth)
                    + Math.ceil(expireLabel.implicitWidth) + Math.ceil(remainingIcon.implicitWidth)
                    + Math.ceil(remainingLabel.implicitWidth) + 2 * 10 + 21
                readonly property bool stacked: lineWidth > column.width
                columns: stacked ? 1 : 3
                columnSpacing: 10
                rowSpacing: 4
                RowLayout {
                    id: expiryPart
                    Layout.alignment: Qt.AlignHCenter
                    spacing: 10
                    CommonIcon { id: expiryIcon; name: "schedule"; size: 16; color: AppColors.textSecondary }
                    Text {
                        id: expireLabel
                        objectName: "expireText"
                        text: root.controller.expireText
                        font.pixelSize: Theme.textSize(13)
                        color: AppColors.textSecondary
                    }
                }
                Rectangle {
                    visible: !summary.stacked
                    Layout.preferredWidth: 1
                    Layout.preferredHeight: 14
                    color: AppColors.border
                }
                RowLayout {
                    id: remainingPart
                    Layout.alignment: Qt.AlignHCenter
                    spacing: 10
                    CommonIcon { id: remainingIcon; name: "bolt"; size: 16; color: AppColors.textSecondary }
                    Text {
                        id: remainingLabel
                        objectName: "remainingText"
                        text: "剩余流量: " + root.controller.remainingText
                        font.pixelSize: Theme.textSize(13)
                        color: AppColors.textSecondary
                    }
                }
            }
        }
    }

    AccelMessageBar {
        id: messageBar
        onAction: root.controller.openPlans()
    }
}
