import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quenzit

// The deposit order page the wallet opens: the order, the payment method and "立即支付", which
// hands over to the deposit variant of the payment waiting dialog. After a payment the page goes.
Rectangle {
    id: root
    objectName: "depositOrderPage"
    color: AppColors.pageBg

    property var controller: null
    property var navigator: StackView.view
    // What the page shows until its controller is set (a push sets it at once).
    readonly property var c: controller ? controller
        : ({ loading: true, paying: false, tradeNo: "", amountText: "", statusText: "", statusColor: "", methods: [] })

    onControllerChanged: if (controller) controller.start()
    Component.onCompleted: if (controller) controller.start()

    function goBack() {
        if (navigator) {
            if (navigator.popPage)
                navigator.popPage()
            else
                navigator.pop()
        } else {
            root.destroy()
        }
    }

    Connections {
        target: root.controller
        function onMessage(text, kind, durationMs) { messageBar.show(text, durationMs, kind) }
        function onPaymentReady(waiting) {
            const dialog = Dialogs.open(root, waitingComponent, { controller: waiting })
            waiting.start()
        }
        function onCloseRequested() { root.goBack() }
    }
    Component { id: waitingComponent; AccelPaymentWaitingDialog {} }

    // Taps do not reach the wallet below when the page is laid over it.
    MouseArea { anchors.fill: parent }

    AccelPageBar {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        title: "充值订单"
        canGoBack: true
        onBack: root.goBack()
    }

    Item {
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom

        AuthSpinner {
            anchors.centerIn: parent
            visible: root.c.loading
            side: 32
            color: AppColors.textSecondary
        }

        Flickable {
            id: flick
            anchors.fill: parent
            visible: !root.c.loading
            contentHeight: content.implicitHeight + 40
            clip: true

            ColumnLayout {
                id: content
                y: 8
                width: Math.min(flick.width - 32, 720)
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 16

                // Order card.
                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: orderColumn.implicitHeight + 40
                    radius: 16
                    color: AppColors.surface
                    border.color: AppColors.border
                    ColumnLayout {
                        id: orderColumn
                        x: 20
                        y: 20
                        width: parent.width - 40
                        spacing: 12
                        RowLayout {
                            Layout.fillWidth: true
                            Text {
                                objectName: "orderAmount"
                                Layout.fillWidth: true
                                text: root.c.amountText
                                textFormat: Text.PlainText
                                font.pixelSize: Theme.textSize(30)
                                font.bold: true
                                color: AppColors.textPrimary
                            }
                            AccelChip {
                                objectName: "orderStatus"
                                text: root.c.statusText
                                // The brightness is read so that the chip follows a theme change.
                                tone: (AppColors.isDark, AppColors.role(root.c.statusColor, Theme.outline))
                            }
                        }
                        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: AppColors.border }
                        Repeater {
                            model: [["订单号", root.c.tradeNo], ["订单类型", "账户充值"]]
                            delegate: RowLayout {
                                required property var modelData
                                Layout.fillWidth: true
                                spacing: 16
                                Text {
                                    text: modelData[0]
                                    font.pixelSize: Theme.textSize(14)
                                    color: AppColors.textSecondary
                                }
                                Text {
                                    Layout.fillWidth: true
                                    text: modelData[1]
                                    textFormat: Text.PlainText
                                    horizontalAlignment: Text.AlignRight
                                    elide: Text.ElideRight
                                    font.pixelSize: Theme.textSize(14)
                                    color: AppColors.textPrimary
                                }
                            }
                        }
                    }
                }

                // Payment method card.
                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: methodColumn.implicitHeight + 40
                    radius: 16
                    color: AppColors.surface
                    border.color: AppColors.border
                    ColumnLayout {
                        id: methodColumn
                        x: 20
                        y: 20
                        width: parent.width - 40
                        spacing: 10
                        Text {
                            objectName: "methodsLoading"
                            visible: root.c.methods.length === 0
                            text: "加载支付方式中..."
                            font.pixelSize: Theme.textSize(14)
                            color: AppColors.textSecondary
                        }
                        RowLayout {
                            visible: root.c.methods.length > 0
                            spacing: 8
                            CommonIcon { name: "payment"; size: 22; color: AppColors.textPrimary }
                            Text {
                                text: "选择支付方式"
                                font.pixelSize: Theme.textSize(15)
                                font.weight: Font.DemiBold
                                color: AppColors.textPrimary
                            }
                        }
                        Repeater {
                            model: root.c.methods
                            delegate: AbstractButton {
                                required property var modelData
                                required property int index
                                objectName: "method" + index
                                Layout.fillWidth: true
                                implicitHeight: 54
                                hoverEnabled: true
                                onClicked: root.controller.selectMethod(index)
                                background: Rectangle {
                                    radius: 12
                                    color: parent.hovered ? AppColors.surfaceLow : "transparent"
                                    border.width: parent.modelData.selected ? 2 : 1
                                    border.color: parent.modelData.selected ? AppColors.textPrimary : AppColors.border
                                }
                                contentItem: RowLayout {
                                    spacing: 12
                                    CommonIcon {
                                        Layout.leftMargin: 14
                                        name: modelData.icon
                                        size: 22
                                        color: AppColors.textPrimary
                                    }
                                    Text {
                                        Layout.fillWidth: true
                                        text: modelData.name
                                        textFormat: Text.PlainText
                                        elide: Text.ElideRight
                                        font.pixelSize: Theme.textSize(15)
                                        font.weight: modelData.selected ? Font.DemiBold : Font.Normal
                                        color: AppColors.textPrimary
                                    }
                                    CommonIcon {
                                        Layout.rightMargin: 14
                                        visible: modelData.selected
                                        name: "check_circle"
                                        size: 22
                                        color: AppColors.textPrimary
                                    }
                                }
                            }
                        }
                    }
                }

                AccelFilledButton {
                    objectName: "payNow"
                    Layout.fillWidth: true
                    Layout.preferredHeight: 50
                    text: "立即支付"
                    busy: root.c.paying
                    enabled: !root.c.paying
                    onClicked: root.controller.pay()
                }
            }
        }
    }

    AccelMessageBar { id: messageBar }
}
