import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quenzit

// The account's order history, a page pushed by the user centre: one card per order, paying and
// cancelling a pending one. The page asks the confirmation and the payment method; the
// controller does the rest.
Rectangle {
    id: root
    objectName: "ordersPage"
    color: AppColors.pageBg

    property var controller: OrdersController {}
    property var navigator: StackView.view
    property var _methodDialog: null

    Component.onCompleted: root.controller.start()

    function goBack() {
        if (!navigator)
            return
        if (navigator.popPage)
            navigator.popPage()
        else
            navigator.pop()
    }
    function askCancel(tradeNo) {
        const dialog = Dialogs.open(root, confirmComponent, { title: "取消订单", text: "确定要取消该订单吗？" })
        dialog.answered.connect(yes => { if (yes) root.controller.cancelOrder(tradeNo) })
        return dialog
    }
    function openMethods() {
        const choice = root.controller.methodChoice
        if (_methodDialog || !choice.methods)
            return
        const dialog = Dialogs.open(root, methodComponent)
        dialog.methods = Qt.binding(() => root.controller.methodChoice.methods || [])
        dialog.selectMethod.connect(index => root.controller.selectMethod(index))
        dialog.confirmed.connect(() => root.controller.confirmMethod())
        dialog.dismissed.connect(() => root.controller.dismissMethods())
        dialog.closed.connect(() => root._methodDialog = null)
        _methodDialog = dialog
    }

    Connections {
        target: root.controller
        function onMessage(text, kind, durationMs) { messageBar.show(text, durationMs, kind) }
        function onMethodChoiceChanged() { root.openMethods() }
        function onPaymentReady(waiting) {
            const dialog = Dialogs.open(root, waitingComponent, { controller: waiting })
            waiting.start()
        }
    }
    Component { id: confirmComponent; AccelConfirmDialog {} }
    Component { id: methodComponent; AccelPaymentMethodDialog {} }
    Component { id: waitingComponent; AccelPaymentWaitingDialog {} }

    AccelPageBar {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        title: "订单记录"
        canGoBack: !!root.navigator && root.navigator.depth > 1
        showsRefresh: true
        onBack: root.goBack()
        onRefresh: root.controller.loadOrders()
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

        ColumnLayout {
            objectName: "ordersEmpty"
            anchors.centerIn: parent
            visible: !root.controller.loading && root.controller.cards.length === 0
            spacing: 12
            CommonIcon {
                Layout.alignment: Qt.AlignHCenter
                name: "receipt_long"
                size: 64
                color: AppColors.textTertiary
            }
            Text {
                Layout.alignment: Qt.AlignHCenter
                text: "暂无订单记录"
                font.pixelSize: Theme.textSize(15)
                color: AppColors.textSecondary
            }
        }

        ListView {
            id: list
            objectName: "ordersList"
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            visible: !root.controller.loading && root.controller.cards.length > 0
            topMargin: 8
            bottomMargin: 24
            spacing: 12
            clip: true
            boundsBehavior: Flickable.DragOverBounds
            onDragEnded: if (contentY < -originY - topMargin - 72) root.controller.loadOrders()
            model: root.controller.cards
            delegate: Rectangle {
                id: card
                required property var modelData
                width: ListView.view.width
                implicitHeight: cardColumn.implicitHeight + 32
                radius: 16
                color: AppColors.surface
                border.color: AppColors.border

                ColumnLayout {
                    id: cardColumn
                    x: 16
                    y: 16
                    width: parent.width - 32
                    spacing: 10

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 8
                        CommonIcon { name: "shopping_bag"; size: 20; color: AppColors.textPrimary }
                        Text {
                            Layout.fillWidth: true
                            text: card.modelData.planName
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font.pixelSize: Theme.textSize(16)
                            font.bold: true
                            color: AppColors.textPrimary
                        }
                        AccelChip {
                            objectName: "statusChip"
                            text: card.modelData.statusText
                            // The brightness is read so that the chip follows a theme change.
                            tone: (AppColors.isDark, AppColors.role(card.modelData.statusColor, Theme.outline))
                        }
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        AccelChip {
                            text: card.modelData.typeText
                            tone: AppColors.textSecondary
                            tint: 0.1
                        }
                        Item { Layout.fillWidth: true }
                        Text {
                            text: card.modelData.amountText
                            textFormat: Text.PlainText
                            font.pixelSize: Theme.textSize(20)
                            font.bold: true
                            color: AppColors.textPrimary
                        }
                    }
                    Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: AppColors.border }
                    // The number and the date side by side, or one above the other when they do not
                    // fit beside each other (a narrow window, large text); a number longer than a
                    // line goes on to a second.
                    GridLayout {
                        Layout.fillWidth: true
                        columns: tradeNoText.implicitWidth + columnSpacing + dateText.implicitWidth > width ? 1 : 2
                        columnSpacing: 12
                        rowSpacing: 4
                        Text {
                            id: tradeNoText
                            Layout.fillWidth: true
                            text: "订单号: " + card.modelData.tradeNo
                            textFormat: Text.PlainText
                            wrapMode: Text.WrapAnywhere
                            elide: Text.ElideRight
                            maximumLineCount: 2
                            font.pixelSize: Theme.textSize(13)
                            color: AppColors.textSecondary
                        }
                        Text {
                            id: dateText
                            text: card.modelData.dateText
                            textFormat: Text.PlainText
                            font.pixelSize: Theme.textSize(13)
                            color: AppColors.textSecondary
                        }
                    }
                    RowLayout {
                        objectName: "pendingControls"
                        visible: card.modelData.pending
                        Layout.fillWidth: true
                        spacing: 12
                        AccelOutlineButton {
                            objectName: "cancelOrder"
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            text: "取消订单"
                            onClicked: root.askCancel(card.modelData.tradeNo)
                        }
                        AccelFilledButton {
                            objectName: "payOrder"
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            text: "去支付"
                            onClicked: root.controller.goToPay(card.modelData.tradeNo)
                        }
                    }
                }
            }
        }
    }

    AccelMessageBar { id: messageBar }
}
