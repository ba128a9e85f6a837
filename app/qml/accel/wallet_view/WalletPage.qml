import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quenzit

// The wallet, a page pushed by the user centre: the balance with automatic renewal, and deposits
// of a preset or typed amount. A deposit is confirmed, created under an undismissable progress
// dialog, and paid on the deposit order page pushed over the wallet.
Rectangle {
    id: root
    objectName: "walletPage"
    color: AppColors.pageBg

    property var controller: WalletController {}
    property var navigator: StackView.view
    property var _progress: null

    Component.onCompleted: root.controller.start()

    function goBack() {
        if (!navigator)
            return
        if (navigator.popPage)
            navigator.popPage()
        else
            navigator.pop()
    }
    function askDeposit(amount) {
        const dialog = Dialogs.open(root, confirmComponent, {
            title: "确认充值", text: root.controller.confirmQuestion(amount), confirmText: "确认充值" })
        dialog.answered.connect(yes => { if (yes) root.controller.deposit(amount) })
        return dialog
    }
    function openCustomAmount() {
        const dialog = Dialogs.open(root, customComponent, {
            symbol: root.controller.symbol, accept: text => root.controller.customAmount(text) })
        dialog.refused.connect(() => messageBar.show("请输入有效金额", 4000))
        dialog.chosen.connect(amount => root.askDeposit(amount))
        return dialog
    }
    // Pushed on the navigator; without one (a harness) laid over the wallet.
    function openOrder(order) {
        if (navigator) {
            const pushed = navigator.pushPage ? navigator.pushPage(orderComponent, { controller: order })
                                              : navigator.push(orderComponent, { controller: order })
            return pushed
        }
        const page = orderComponent.createObject(root, { controller: order })
        page.anchors.fill = root
        return page
    }

    Connections {
        target: root.controller
        function onMessage(text, kind, durationMs) { messageBar.show(text, durationMs, kind) }
        function onOrderReady(order) { root.openOrder(order) }
    }
    readonly property bool _creating: root.controller.creatingOrder
    on_CreatingChanged: {
        if (_creating && !_progress) {
            _progress = Dialogs.open(root, progressComponent)
        } else if (!_creating && _progress) {
            _progress.close()
            _progress = null
        }
    }

    Component { id: confirmComponent; AccelConfirmDialog {} }
    Component { id: customComponent; AccelCustomAmountDialog {} }
    Component { id: orderComponent; DepositOrderPage {} }
    Component {
        id: progressComponent
        AccelPopup {
            anchors.centerIn: parent
            closePolicy: Popup.NoAutoClose
            padding: 24
            onClosed: destroy()
            background: Rectangle { radius: 16; color: AppColors.surface }
            contentItem: RowLayout {
                spacing: 16
                AuthSpinner { side: 28; color: AppColors.textSecondary }
                Text {
                    text: "正在创建订单..."
                    font.pixelSize: Theme.textSize(15)
                    color: AppColors.textPrimary
                }
            }
        }
    }

    AccelPageBar {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        title: "我的钱包"
        canGoBack: !!root.navigator && root.navigator.depth > 1
        showsRefresh: true
        onBack: root.goBack()
        onRefresh: root.controller.loadData()
    }

    Item {
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom

        AuthSpinner {
            anchors.centerIn: parent
            visible: root.controller.loading
            side: 32
            color: AppColors.textSecondary
        }

        Flickable {
            id: flick
            objectName: "walletContent"
            anchors.fill: parent
            visible: !root.controller.loading
            contentHeight: content.implicitHeight + 40
            boundsBehavior: Flickable.DragOverBounds
            flickableDirection: Flickable.VerticalFlick
            clip: true
            onDragEnded: if (contentY < -72) root.controller.loadData()

            ColumnLayout {
                id: content
                y: 8
                width: Math.min(flick.width - 32, 720)
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 16

                // Balance card.
                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: balanceColumn.implicitHeight + 40
                    radius: 16
                    color: AppColors.surface
                    border.color: AppColors.border
                    ColumnLayout {
                        id: balanceColumn
                        x: 20
                        y: 20
                        width: parent.width - 40
                        spacing: 8
                        RowLayout {
                            spacing: 8
                            CommonIcon { name: "account_balance_wallet"; size: 22; color: AppColors.textPrimary }
                            Text {
                                text: "账户余额"
                                font.pixelSize: Theme.textSize(15)
                                font.weight: Font.DemiBold
                                color: AppColors.textPrimary
                            }
                        }
                        Text {
                            objectName: "balanceText"
                            text: root.controller.balanceText
                            textFormat: Text.PlainText
                            font.pixelSize: Theme.textSize(34)
                            font.bold: true
                            color: AppColors.success
                        }
                        Text {
                            text: "可用于购买套餐和续费"
                            font.pixelSize: Theme.textSize(13)
                            color: AppColors.textSecondary
                        }
                        Rectangle { Layout.fillWidth: true; Layout.topMargin: 8; implicitHeight: 1; color: AppColors.border }
                        RowLayout {
                            Layout.fillWidth: true
                            Layout.topMargin: 4
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 2
                                Text {
                                    text: "自动续费"
                                    font.pixelSize: Theme.textSize(15)
                                    color: AppColors.textPrimary
                                }
                                Text {
                                    Layout.fillWidth: true
                                    text: "套餐到期时自动使用余额续费"
                                    wrapMode: Text.Wrap
                                    font.pixelSize: Theme.textSize(12)
                                    color: AppColors.textSecondary
                                }
                            }
                            CommonSwitch {
                                objectName: "renewalSwitch"
                                // Shows the stored value; it moves once the service agrees.
                                value: root.controller.autoRenewal
                                enabled: !root.controller.renewalBusy
                                opacity: enabled ? 1 : 0.5
                                onToggledTo: wanted => root.controller.setAutoRenewal(wanted)
                            }
                        }
                    }
                }

                // Deposit card.
                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: depositColumn.implicitHeight + 40
                    radius: 16
                    color: AppColors.surface
                    border.color: AppColors.border
                    ColumnLayout {
                        id: depositColumn
                        x: 20
                        y: 20
                        width: parent.width - 40
                        spacing: 12
                        RowLayout {
                            spacing: 8
                            CommonIcon { name: "add_card"; size: 22; color: AppColors.textPrimary }
                            Text {
                                text: "账户充值"
                                font.pixelSize: Theme.textSize(15)
                                font.weight: Font.DemiBold
                                color: AppColors.textPrimary
                            }
                        }
                        Rectangle {
                            Layout.fillWidth: true
                            implicitHeight: infoRow.implicitHeight + 20
                            radius: 10
                            color: AppColors.surfaceLow
                            RowLayout {
                                id: infoRow
                                anchors.fill: parent
                                anchors.margins: 10
                                spacing: 8
                                CommonIcon { name: "info"; size: 18; color: AppColors.textSecondary }
                                Text {
                                    Layout.fillWidth: true
                                    text: "充值后的余额将立即到账，可用于购买套餐服务"
                                    wrapMode: Text.Wrap
                                    font.pixelSize: Theme.textSize(13)
                                    color: AppColors.textSecondary
                                }
                            }
                        }
                        GridLayout {
                            objectName: "presetGrid"
                            Layout.fillWidth: true
                            columns: 3
                            columnSpacing: 12
                            rowSpacing: 12
                            Repeater {
                                model: root.controller.presets
                                delegate: AbstractButton {
                                    required property var modelData
                                    required property int index
                                    objectName: "preset" + index
                                    Layout.fillWidth: true
                                    Layout.preferredWidth: 1
                                    implicitHeight: 52
                                    hoverEnabled: true
                                    onClicked: root.askDeposit(modelData.amount)
                                    background: Rectangle {
                                        radius: 12
                                        color: parent.hovered ? AppColors.surfaceLow : "transparent"
                                        border.color: AppColors.border
                                    }
                                    contentItem: Text {
                                        text: modelData.label
                                        textFormat: Text.PlainText
                                        horizontalAlignment: Text.AlignHCenter
                                        verticalAlignment: Text.AlignVCenter
                                        font.pixelSize: Theme.textSize(17)
                                        font.bold: true
                                        color: AppColors.textPrimary
                                    }
                                }
                            }
                        }
                        AccelOutlineButton {
                            objectName: "customAmount"
                            Layout.fillWidth: true
                            iconName: "edit"
                            text: "自定义金额"
                            onClicked: root.openCustomAmount()
                        }
                    }
                }
            }
        }
    }

    AccelMessageBar { id: messageBar }
}
