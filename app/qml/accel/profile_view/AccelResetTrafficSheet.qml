import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quenzit

// The payment sheet of one traffic-reset order: the amount, the payment methods and "确认支付",
// which hands over to the traffic-reset waiting dialog. A drag down or a tap outside dismisses it.
AccelPopup {
    id: root

    sheet: true

    required property var controller
    // Where the sheet's messages go (the user centre's message bar).
    property var messageBar: null

    x: parent ? (parent.width - width) / 2 : 0
    y: (parent ? parent.height - height : 0) + dragOffset
    width: parent ? Math.min(parent.width, 560) : 400
    height: Math.min(sheetColumn.implicitHeight + topPadding + bottomPadding, parent ? parent.height : 600)
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    padding: 20
    topPadding: 10
    property real dragOffset: 0

    onClosed: {
        root.controller.dismiss()
        root.destroy()
    }

    Connections {
        target: root.controller
        function onPaymentReady(waiting) {
            // Made by address, so that it outlives this sheet, which closes and goes now.
            Dialogs.open(root, Qt.resolvedUrl("../common/AccelPaymentWaitingDialog.qml"), { controller: waiting })
            root.close()
            waiting.start()
        }
        function onPaidAtOnce() { root.close() }
        function onMessage(text, kind, durationMs) {
            if (root.messageBar)
                root.messageBar.show(text, durationMs, kind)
        }
    }

    background: Rectangle {
        color: AppColors.surface
        radius: 24
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 24
            color: parent.color
        }
    }

    contentItem: ColumnLayout {
        id: sheetColumn
        spacing: 14

        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            width: 40
            height: 4
            radius: 2
            color: AppColors.border
            DragHandler {
                target: null
                yAxis.enabled: true
                xAxis.enabled: false
                onTranslationChanged: root.dragOffset = Math.max(0, translation.y)
                onActiveChanged: if (!active) {
                    if (root.dragOffset > 80)
                        root.close()
                    root.dragOffset = 0
                }
            }
        }
        Text {
            text: "流量重置"
            font.pixelSize: Theme.textSize(18)
            font.bold: true
            color: AppColors.textPrimary
        }
        Text {
            Layout.fillWidth: true
            text: "重置仅影响已使用流量，不会延长套餐有效期。"
            wrapMode: Text.Wrap
            font.pixelSize: Theme.textSize(13)
            color: AppColors.textSecondary
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 52
            radius: 12
            color: AppColors.surfaceLow
            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 16
                anchors.rightMargin: 16
                Text {
                    Layout.fillWidth: true
                    text: "订单金额"
                    font.pixelSize: Theme.textSize(14)
                    color: AppColors.textSecondary
                }
                Text {
                    objectName: "resetAmount"
                    text: root.controller.amountText
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.textSize(20)
                    font.bold: true
                    color: AppColors.textPrimary
                }
            }
        }
        Text {
            text: "选择支付方式"
            font.pixelSize: Theme.textSize(14)
            font.bold: true
            color: AppColors.textPrimary
        }
        Repeater {
            model: root.controller.methods
            delegate: AbstractButton {
                required property var modelData
                required property int index
                objectName: "resetMethod" + index
                Layout.fillWidth: true
                implicitHeight: 52
                enabled: !root.controller.processing
                onClicked: root.controller.selectMethod(index)
                background: Rectangle {
                    radius: 12
                    color: AppColors.surfaceLow
                    border.width: modelData.selected ? 1.5 : 1
                    border.color: modelData.selected ? AppColors.textPrimary : AppColors.border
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
                        font.pixelSize: Theme.textSize(14)
                        font.weight: modelData.selected ? Font.DemiBold : Font.Normal
                        color: AppColors.textPrimary
                    }
                    CommonIcon {
                        Layout.rightMargin: 14
                        visible: modelData.selected
                        name: "check_circle"
                        size: 20
                        color: AppColors.textPrimary
                    }
                }
            }
        }
        AbstractButton {
            objectName: "resetPay"
            Layout.fillWidth: true
            Layout.topMargin: 4
            implicitHeight: 48
            onClicked: if (!root.controller.processing) root.controller.pay()
            background: Rectangle {
                radius: 14
                color: root.controller.processing ? AppColors.border : AppColors.primaryAction
            }
            contentItem: Item {
                AuthSpinner {
                    anchors.centerIn: parent
                    visible: root.controller.processing
                    side: 24
                    color: AppColors.textSecondary
                }
                Text {
                    anchors.centerIn: parent
                    visible: !root.controller.processing
                    text: "确认支付"
                    font.pixelSize: Theme.textSize(15)
                    font.bold: true
                    color: AppColors.onPrimaryAction
                }
            }
        }
    }
}
