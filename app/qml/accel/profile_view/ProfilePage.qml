import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quenzit

// The user centre of the "profile" navigation entry: the account, its plan and traffic, the help
// and support entries and sign-out. It reloads when it is shown again (its entry chosen, a page
// pushed over it closed) or the application becomes active, and the last load started 5 s or
// more before; never because it redrew itself.
Rectangle {
    id: root
    objectName: "profilePage"
    color: AppColors.pageBg

    property var controller: ProfileController {}
    // The navigator the support entries push their pages on; the nearest one by default.
    property var navigator: null
    // The folder the names of the pushed pages start from: the module's, which holds a folder per
    // screen.
    property url pagesFolder: Qt.resolvedUrl("../../")
    // The pages the entries push, by entry, below pagesFolder.
    readonly property var entryPages: ({
        orders: "accel/orders_view/OrdersPage.qml",
        traffic: "accel/traffic_view/TrafficPage.qml",
        tickets: "accel/tickets_view/TicketsPage.qml",
        wallet: "accel/wallet_view/WalletPage.qml",
        invite: "accel/invite_view/InvitePage.qml",
        tools: "settings/ToolsPage.qml",
        overwrite: "override/OverwritePage.qml"
    })

    readonly property var _page: AccelHolders.bind("currentPageLabelProvider")
    readonly property bool _onProfile: _page ? _page.value === "profile" : false
    readonly property var _currentProfile: AccelHolders.bind("currentProfileIdProvider")

    on_OnProfileChanged: if (_onProfile) root.controller.loadIfNeeded()
    Component.onCompleted: root.controller.start()

    Connections {
        target: Qt.application
        function onStateChanged() {
            if (Qt.application.state === Qt.ApplicationActive)
                root.controller.loadIfNeeded()
        }
    }
    Connections {
        target: root.controller
        function onMessage(text, kind, durationMs) { messageBar.show(text, durationMs, kind) }
        function onResetConfirmationRequested() {
            const dialog = Dialogs.open(root, confirmComponent, {
                title: "确认重置流量",
                message: "此操作将重置已使用的流量，但不会增加套餐时长。确认继续吗？",
                confirmText: "继续"
            })
            dialog.answered.connect(yes => { if (yes) root.controller.confirmResetTraffic() })
        }
        function onResetSheetReady(sheet) {
            const popup = Dialogs.open(root, resetSheetComponent, { controller: sheet, messageBar: messageBar })
        }
        function onOverwriteRequested(profileId) {
            root.push(root.pagesFolder + root.entryPages.overwrite, { profileId: profileId })
        }
        function onSignedOut() {
            const gate = AccelSplash.of(root)
            if (gate)
                gate.logout()
        }
    }

    // The order's and the sign-out's progress dialogs follow the controller.
    property var _orderProgress: null
    property var _logoutProgress: null
    Connections {
        target: root.controller
        function onChanged() {
            if (root.controller.ordering && !root._orderProgress) {
                root._orderProgress = Dialogs.open(root, progressComponent, {})
            } else if (!root.controller.ordering && root._orderProgress) {
                root._orderProgress.close()
                root._orderProgress = null
            }
            if (root.controller.loggingOut && !root._logoutProgress) {
                root._logoutProgress = Dialogs.open(root, progressComponent, { text: "正在退出登录..." })
            } else if (!root.controller.loggingOut && root._logoutProgress) {
                root._logoutProgress.close()
                root._logoutProgress = null
            }
        }
    }
    Component.onDestruction: {
        if (_orderProgress)
            _orderProgress.close()
        if (_logoutProgress)
            _logoutProgress.close()
    }

    function findNavigator() {
        if (root.navigator)
            return root.navigator
        for (let item = root.parent; item; item = item.parent) {
            if (item.baseNavigator === true)
                return item
        }
        const gate = AccelSplash.of(root)
        return gate ? gate.navigator : null
    }
    // Pushes a page; closing it shows this page again, which applies the reload rule.
    function push(url, properties) {
        const nav = findNavigator()
        if (!nav)
            return null
        const component = Qt.createComponent(url)
        if (component.status !== Component.Ready) {
            messageBar.show("页面暂不可用", 4000, "error")
            return null
        }
        if (nav.pushPage) {
            const result = nav.pushPage(component, properties || {})
            result.then(() => root.controller.loadIfNeeded())
            return result
        }
        return nav.push(component, properties || {})
    }
    function openAccountPage(name) { return root.push(root.pagesFolder + name, {}) }
    function openGiftCard() {
        const dialog = Dialogs.open(root, giftComponent, { controller: root.controller.giftCard() })
        return dialog
    }
    function askLogout() {
        const dialog = Dialogs.open(root, confirmComponent, {
            title: "确认退出",
            message: "退出登录将清空所有配置和订阅数据，确定要退出吗？",
            confirmText: "确定退出",
            danger: true
        })
        dialog.answered.connect(yes => { if (yes) root.controller.logout() })
        return dialog
    }
    function copyEmail() {
        clipboardHelper.text = root.controller.email
        clipboardHelper.selectAll()
        clipboardHelper.copy()
        clipboardHelper.text = ""
        root.controller.emailCopied()
    }
    function openCustomOverwrite() {
        const id = root._currentProfile && root._currentProfile.value !== null && root._currentProfile.value !== undefined
            ? String(root._currentProfile.value) : ""
        root.controller.openCustomOverwrite(id)
    }

    Component { id: confirmComponent; AccelProfileConfirmDialog {} }
    Component { id: progressComponent; AccelProgressDialog {} }
    Component { id: giftComponent; AccelGiftCardDialog {} }
    Component { id: resetSheetComponent; AccelResetTrafficSheet {} }
    TextEdit { id: clipboardHelper; visible: false }

    ColumnLayout {
        objectName: "profileLoading"
        anchors.centerIn: parent
        visible: root.controller.loading
        spacing: 12
        AuthSpinner { Layout.alignment: Qt.AlignHCenter; side: 32; color: AppColors.textSecondary }
        Text {
            text: "加载中..."
            font.pixelSize: Theme.textSize(14)
            color: AppColors.textSecondary
        }
    }

    ColumnLayout {
        objectName: "profileError"
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 420)
        visible: !root.controller.loading && root.controller.hasError
        spacing: 12
        CommonIcon {
            Layout.alignment: Qt.AlignHCenter
            name: "error_outline"
            size: 48
            color: AppColors.danger
        }
        Text {
            Layout.alignment: Qt.AlignHCenter
            text: "加载失败"
            font.pixelSize: Theme.textSize(18)
            font.bold: true
            color: AppColors.textPrimary
        }
        Text {
            Layout.fillWidth: true
            text: root.controller.errorText
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.pixelSize: Theme.textSize(14)
            color: AppColors.textSecondary
        }
        AccelFilledButton {
            objectName: "profileRetry"
            Layout.alignment: Qt.AlignHCenter
            text: "重试"
            onClicked: root.controller.reload()
        }
    }

    Flickable {
        id: flick
        objectName: "profileContent"
        anchors.fill: parent
        visible: !root.controller.loading && !root.controller.hasError
        contentHeight: content.implicitHeight + 48
        boundsBehavior: Flickable.DragOverBounds
        flickableDirection: Flickable.VerticalFlick
        onDragEnded: if (contentY < -72) root.controller.reload()

        ColumnLayout {
            id: content
            width: Math.min(flick.width - 32, 760)
            x: (flick.width - width) / 2
            y: 24
            spacing: 16

            ColumnLayout {
                spacing: 4
                Text {
                    text: "用户中心"
                    font.pixelSize: Theme.textSize(26)
                    font.bold: true
                    color: AppColors.textPrimary
                }
                Text {
                    text: "管理您的账户与服务"
                    font.pixelSize: Theme.textSize(14)
                    color: AppColors.textSecondary
                }
            }

            // The user card. The expiry sits beside the address, or below the plan when the address
            // would not fit beside it (a narrow window, large text).
            Rectangle {
                radius: 16
                color: AppColors.surface
                border.color: AppColors.border
                Layout.fillWidth: true
                implicitHeight: userRow.implicitHeight + 40
                RowLayout {
                    id: userRow
                    anchors.fill: parent
                    anchors.margins: 20
                    spacing: 14
                    // The address, its copy control and the expiry beside it, side by side.
                    readonly property bool expiryBelow: 48 + emailMetrics.advanceWidth + 6 + copyEmailButton.implicitWidth
                        + Math.max(expiryTitleMetrics.advanceWidth + 18, expiryMetrics.advanceWidth + 20) + 2 * spacing > width
                    TextMetrics {
                        id: emailMetrics
                        text: root.controller.email
                        font.pixelSize: Theme.textSize(16)
                        font.bold: true
                    }
                    TextMetrics {
                        id: expiryTitleMetrics
                        text: "到期时间"
                        font.pixelSize: Theme.textSize(12)
                    }
                    TextMetrics {
                        id: expiryMetrics
                        text: root.controller.expiryText
                        font.pixelSize: Theme.textSize(13)
                        font.bold: true
                    }
                    Rectangle {
                        Layout.alignment: Qt.AlignTop
                        width: 48
                        height: 48
                        radius: 24
                        color: AppColors.surfaceLow
                        CommonIcon { anchors.centerIn: parent; name: "person"; size: 28; color: AppColors.textPrimary }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 6
                        RowLayout {
                            id: emailRow
                            Layout.fillWidth: true
                            spacing: 6
                            Text {
                                objectName: "profileEmail"
                                // The address takes the whole free width: a spacer that fills
                                // beside it would take half and cut the address short.
                                Layout.fillWidth: true
                                text: root.controller.email
                                textFormat: Text.PlainText
                                // A second line rather than a cut address when it does not fit.
                                wrapMode: Text.WrapAnywhere
                                elide: Text.ElideRight
                                maximumLineCount: 2
                                font.pixelSize: Theme.textSize(16)
                                font.bold: true
                                color: AppColors.textPrimary
                            }
                            CommonIconButton {
                                id: copyEmailButton
                                objectName: "copyEmail"
                                iconName: "content_copy"
                                iconSize: 16
                                iconColor: AppColors.textSecondary
                                onClicked: root.copyEmail()
                            }
                        }
                        RowLayout {
                            spacing: 6
                            Rectangle {
                                width: 16
                                height: 16
                                radius: 8
                                color: AppColors.success
                                CommonIcon { anchors.centerIn: parent; name: "check"; size: 12; color: "#FFFFFF" }
                            }
                            Text {
                                objectName: "profilePlan"
                                text: root.controller.planText
                                textFormat: Text.PlainText
                                font.pixelSize: Theme.textSize(14)
                                color: AppColors.success
                            }
                        }
                        Loader {
                            active: userRow.expiryBelow
                            visible: active
                            Layout.topMargin: 4
                            sourceComponent: expiryComponent
                        }
                    }
                    Loader {
                        active: !userRow.expiryBelow
                        visible: active
                        Layout.alignment: Qt.AlignTop
                        property bool alignRight: true
                        sourceComponent: expiryComponent
                    }
                }
            }
            Component {
                id: expiryComponent
                ColumnLayout {
                    // Right-aligned beside the address, left-aligned below the plan.
                    readonly property int side: parent && parent.alignRight === true ? Qt.AlignRight : Qt.AlignLeft
                    spacing: 6
                    RowLayout {
                        Layout.alignment: parent.side
                        spacing: 4
                        CommonIcon { name: "calendar_today"; size: 14; color: AppColors.textSecondary }
                        Text {
                            text: "到期时间"
                            font.pixelSize: Theme.textSize(12)
                            color: AppColors.textSecondary
                        }
                    }
                    Rectangle {
                        objectName: "expiryBadge"
                        Layout.alignment: parent.side
                        readonly property color tone: root.controller.expiryRed ? AppColors.danger : AppColors.textPrimary
                        implicitWidth: expiryLabel.implicitWidth + 20
                        implicitHeight: expiryLabel.implicitHeight + 8
                        radius: 8
                        color: Qt.rgba(tone.r, tone.g, tone.b, 0.1)
                        border.color: Qt.rgba(tone.r, tone.g, tone.b, 0.4)
                        Text {
                            id: expiryLabel
                            anchors.centerIn: parent
                            text: root.controller.expiryText
                            textFormat: Text.PlainText
                            font.pixelSize: Theme.textSize(13)
                            font.bold: true
                            color: parent.tone
                        }
                    }
                }
            }

            // The traffic card.
            Rectangle {
                radius: 16
                color: AppColors.surface
                border.color: AppColors.border
                Layout.fillWidth: true
                implicitHeight: trafficColumn.implicitHeight + 40
                ColumnLayout {
                    id: trafficColumn
                    anchors.fill: parent
                    anchors.margins: 20
                    spacing: 12
                    RowLayout {
                        Layout.fillWidth: true
                        Text {
                            Layout.fillWidth: true
                            text: "已用流量"
                            font.pixelSize: Theme.textSize(15)
                            font.bold: true
                            color: AppColors.textPrimary
                        }
                        Text {
                            objectName: "profileTraffic"
                            text: root.controller.trafficText
                            textFormat: Text.PlainText
                            font.pixelSize: Theme.textSize(14)
                            color: AppColors.textSecondary
                        }
                    }
                    Rectangle {
                        objectName: "usageBar"
                        Layout.fillWidth: true
                        implicitHeight: 10
                        radius: 5
                        color: AppColors.surfaceLow
                        Rectangle {
                            objectName: "usageFill"
                            width: parent.width * root.controller.usageFill
                            height: parent.height
                            radius: 5
                            color: root.controller.usageRed ? AppColors.danger : AppColors.textPrimary
                        }
                    }
                    RowLayout {
                        visible: root.controller.resetText.length > 0
                        spacing: 6
                        CommonIcon { name: "schedule"; size: 14; color: AppColors.textSecondary }
                        Text {
                            objectName: "profileReset"
                            text: root.controller.resetText
                            font.pixelSize: Theme.textSize(13)
                            color: AppColors.textSecondary
                        }
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 12
                        AccelFilledButton {
                            objectName: "renewPlan"
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            text: "续费套餐"
                            onClicked: root.controller.toPlans()
                        }
                        AccelOutlineButton {
                            objectName: "resetTraffic"
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            text: "流量重置"
                            onClicked: root.controller.requestResetTraffic()
                        }
                    }
                }
            }

            // The help and support card.
            Rectangle {
                radius: 16
                color: AppColors.surface
                border.color: AppColors.border
                Layout.fillWidth: true
                implicitHeight: supportColumn.implicitHeight + 40
                ColumnLayout {
                    id: supportColumn
                    anchors.fill: parent
                    anchors.margins: 20
                    spacing: 10
                    RowLayout {
                        spacing: 8
                        CommonIcon { name: "headset_mic"; size: 20; color: AppColors.textPrimary }
                        Text {
                            text: "帮助与支持"
                            font.pixelSize: Theme.textSize(15)
                            font.bold: true
                            color: AppColors.textPrimary
                        }
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 12
                        Repeater {
                            model: [
                                { name: "supportOrders", text: "订单记录", icon: "receipt_long", page: root.entryPages.orders },
                                { name: "supportTraffic", text: "流量明细", icon: "data_usage", page: root.entryPages.traffic }
                            ]
                            delegate: AbstractButton {
                                required property var modelData
                                objectName: modelData.name
                                Layout.fillWidth: true
                                Layout.preferredWidth: 1
                                implicitHeight: 72
                                onClicked: root.openAccountPage(modelData.page)
                                background: Rectangle {
                                    radius: 12
                                    color: parent.hovered ? AppColors.border : AppColors.surfaceLow
                                }
                                contentItem: ColumnLayout {
                                    spacing: 6
                                    CommonIcon {
                                        Layout.alignment: Qt.AlignHCenter
                                        name: modelData.icon
                                        size: 24
                                        color: AppColors.textPrimary
                                    }
                                    Text {
                                        Layout.alignment: Qt.AlignHCenter
                                        text: modelData.text
                                        font.pixelSize: Theme.textSize(13)
                                        color: AppColors.textPrimary
                                    }
                                }
                            }
                        }
                    }
                    Repeater {
                        id: rows
                        model: {
                            const list = [{ name: "supportTickets", text: "我的工单", icon: "support_agent", action: "tickets" }]
                            if (root.controller.hasCustomerService)
                                list.push({ name: "supportChat", text: "在线客服", icon: "chat_bubble_outline", action: "chat" })
                            if (root.controller.hasWebsite)
                                list.push({ name: "supportWebsite", text: "官方网站", icon: "public", action: "website" })
                            if (root.controller.hasGroupLink)
                                list.push({ name: "supportGroup", text: "加入群组", icon: "send", action: "group" })
                            list.push({ name: "supportWallet", text: "我的钱包", icon: "account_balance_wallet", action: "wallet" })
                            list.push({ name: "supportInvite", text: "邀请管理", icon: "people", action: "invite" })
                            list.push({ name: "supportGift", text: "礼品卡兑换", icon: "card_giftcard", action: "gift" })
                            list.push({ name: "supportOverwrite", text: "自定义覆写", subtitle: "自定义代理组与分流规则", icon: "tune", action: "overwrite" })
                            list.push({ name: "supportTools", text: "工具箱", subtitle: "更多设置与功能", icon: "build", action: "tools" })
                            list.push({ name: "supportUpdate", text: "检查更新", subtitle: root.controller.versionText, icon: "system_update", action: "update" })
                            return list
                        }
                        delegate: AbstractButton {
                            required property var modelData
                            required property int index
                            objectName: modelData.name
                            Layout.fillWidth: true
                            implicitHeight: modelData.subtitle ? 60 : 50
                            onClicked: root.runEntry(modelData.action)
                            background: Item {
                                Rectangle {
                                    anchors.fill: parent
                                    radius: 10
                                    color: parent.parent.hovered ? AppColors.surfaceLow : "transparent"
                                }
                                Rectangle {
                                    visible: index < rows.count - 1
                                    anchors.bottom: parent.bottom
                                    anchors.left: parent.left
                                    anchors.right: parent.right
                                    anchors.leftMargin: 44
                                    height: 1
                                    color: AppColors.border
                                }
                            }
                            contentItem: RowLayout {
                                spacing: 14
                                CommonIcon {
                                    Layout.leftMargin: 8
                                    name: modelData.icon
                                    size: 22
                                    color: AppColors.textPrimary
                                }
                                ColumnLayout {
                                    Layout.fillWidth: true
                                    spacing: 2
                                    Text {
                                        Layout.fillWidth: true
                                        text: modelData.text
                                        font.pixelSize: Theme.textSize(14)
                                        color: AppColors.textPrimary
                                    }
                                    Text {
                                        Layout.fillWidth: true
                                        visible: !!modelData.subtitle
                                        text: modelData.subtitle || ""
                                        textFormat: Text.PlainText
                                        font.pixelSize: Theme.textSize(12)
                                        color: AppColors.textSecondary
                                    }
                                }
                                CommonIcon {
                                    Layout.rightMargin: 4
                                    name: "chevron_right"
                                    size: 20
                                    color: AppColors.textTertiary
                                }
                            }
                        }
                    }
                }
            }

            AbstractButton {
                objectName: "logoutButton"
                Layout.fillWidth: true
                implicitHeight: 48
                onClicked: root.askLogout()
                background: Rectangle {
                    radius: 14
                    color: Qt.rgba(0.94, 0.27, 0.27, parent.hovered ? 0.16 : 0.1)
                    border.color: AppColors.danger
                }
                contentItem: RowLayout {
                    spacing: 8
                    Item { Layout.fillWidth: true }
                    CommonIcon { name: "logout"; size: 20; color: AppColors.danger }
                    Text {
                        text: "退出登录"
                        font.pixelSize: Theme.textSize(15)
                        font.bold: true
                        color: AppColors.danger
                    }
                    Item { Layout.fillWidth: true }
                }
            }
        }
    }

    function runEntry(action) {
        switch (action) {
        case "tickets": return root.openAccountPage(root.entryPages.tickets)
        case "chat": return root.controller.openCustomerService()
        case "website": return root.controller.openWebsite()
        case "group": return root.controller.openGroup()
        case "wallet": return root.openAccountPage(root.entryPages.wallet)
        case "invite": return root.openAccountPage(root.entryPages.invite)
        case "gift": return root.openGiftCard()
        case "overwrite": return root.openCustomOverwrite()
        case "tools": return root.openAccountPage(root.entryPages.tools)
        case "update": return root.controller.checkUpdate()
        }
    }

    AccelMessageBar { id: messageBar }
}
