import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quenzit

// The purchase sheet of one plan: coupon, payment method, then the order and the plans variant
// of the payment waiting dialog. It can be dismissed by a tap outside; a reply arriving later
// changes nothing.
AccelPopup {
    id: root

    sheet: true

    required property var controller

    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height - height : 0
    width: parent ? Math.min(parent.width, 560) : 400
    // The content decides the height; the methods arrive after opening and make it grow.
    height: Math.min(sheetColumn.implicitHeight + topPadding + bottomPadding, parent ? parent.height - 24 : 600)
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    padding: 20
    topPadding: 10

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
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            Rectangle {
                width: 44
                height: 44
                radius: 12
                color: AppColors.surfaceLow
                CommonIcon {
                    anchors.centerIn: parent
                    name: "shopping_cart"
                    color: AppColors.textPrimary
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Text {
                    Layout.fillWidth: true
                    text: root.controller.planName
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: Theme.textSize(17)
                    font.bold: true
                    color: AppColors.textPrimary
                }
                Text {
                    objectName: "sheetPeriod"
                    text: root.controller.periodText
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.textSize(13)
                    color: AppColors.textSecondary
                }
            }
            ColumnLayout {
                spacing: 0
                Text {
                    objectName: "sheetOriginalPrice"
                    Layout.alignment: Qt.AlignRight
                    visible: root.controller.originalPriceText.length > 0
                    text: root.controller.originalPriceText
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.textSize(13)
                    font.strikeout: true
                    color: AppColors.textTertiary
                }
                Text {
                    objectName: "sheetPrice"
                    Layout.alignment: Qt.AlignRight
                    text: root.controller.priceText
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.textSize(22)
                    font.bold: true
                    color: AppColors.textPrimary
                }
            }
        }

        Text {
            text: "优惠券"
            font.pixelSize: Theme.textSize(14)
            font.bold: true
            color: AppColors.textPrimary
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4
                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: 44
                    radius: 12
                    color: AppColors.surfaceLow
                    border.color: root.controller.couponError.length > 0 ? AppColors.danger : AppColors.border
                    TextInput {
                        id: couponInput
                        objectName: "couponInput"
                        anchors.fill: parent
                        anchors.leftMargin: 14
                        anchors.rightMargin: 36
                        verticalAlignment: TextInput.AlignVCenter
                        enabled: !root.controller.verifying && !root.controller.submitting
                        text: root.controller.couponInput
                        onTextEdited: root.controller.couponInput = text
                        font.pixelSize: Theme.textSize(14)
                        color: AppColors.textPrimary
                        clip: true
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            visible: couponInput.text.length === 0
                            text: "输入优惠券码"
                            font.pixelSize: Theme.textSize(14)
                            color: AppColors.textTertiary
                        }
                    }
                    CommonIcon {
                        anchors.right: parent.right
                        anchors.rightMargin: 10
                        anchors.verticalCenter: parent.verticalCenter
                        visible: root.controller.couponApplied
                        name: "check_circle"
                        size: 20
                        color: AppColors.success
                    }
                }
                Text {
                    visible: root.controller.couponError.length > 0
                    text: root.controller.couponError
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.textSize(12)
                    color: AppColors.danger
                }
            }
            AccelOutlineButton {
                Layout.alignment: Qt.AlignTop
                text: "验证"
                busy: root.controller.verifying
                enabled: !root.controller.verifying && !root.controller.submitting
                onClicked: root.controller.verifyCoupon()
            }
        }
        RowLayout {
            visible: root.controller.couponApplied
            spacing: 6
            CommonIcon { name: "local_offer"; size: 18; color: AppColors.success }
            Text {
                objectName: "couponName"
                text: root.controller.couponName
                textFormat: Text.PlainText
                font.pixelSize: Theme.textSize(13)
                color: AppColors.success
            }
        }

        Text {
            text: "支付方式"
            font.pixelSize: Theme.textSize(14)
            font.bold: true
            color: AppColors.textPrimary
        }
        Text {
            visible: root.controller.methods.length === 0
            text: "加载中..."
            font.pixelSize: Theme.textSize(13)
            color: AppColors.textSecondary
        }
        Flow {
            Layout.fillWidth: true
            spacing: 8
            Repeater {
                model: root.controller.methods
                delegate: AbstractButton {
                    required property string modelData
                    required property int index
                    readonly property bool chosen: index === root.controller.selectedMethodIndex
                    enabled: !root.controller.submitting
                    implicitHeight: 36
                    implicitWidth: methodLabel.implicitWidth + 28
                    onClicked: root.controller.selectMethod(index)
                    background: Rectangle {
                        radius: 18
                        color: parent.chosen ? AppColors.primaryAction : AppColors.surfaceLow
                        border.color: parent.chosen ? AppColors.primaryAction : AppColors.border
                    }
                    contentItem: Text {
                        id: methodLabel
                        text: modelData
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        font.pixelSize: Theme.textSize(13)
                        color: parent.chosen ? AppColors.onPrimaryAction : AppColors.textPrimary
                    }
                }
            }
        }

        Rectangle {
            visible: root.controller.errorText.length > 0
            Layout.fillWidth: true
            implicitHeight: errorRow.implicitHeight + 20
            radius: 12
            color: Qt.rgba(0.94, 0.27, 0.27, 0.1)
            border.color: AppColors.danger
            RowLayout {
                id: errorRow
                anchors.fill: parent
                anchors.margins: 10
                CommonIcon { name: "error_outline"; size: 18; color: AppColors.danger }
                Text {
                    objectName: "sheetError"
                    Layout.fillWidth: true
                    text: root.controller.errorText
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pixelSize: Theme.textSize(13)
                    color: AppColors.danger
                }
            }
        }

        AccelFilledButton {
            objectName: "payButton"
            Layout.fillWidth: true
            Layout.topMargin: 4
            text: "确认支付"
            busy: root.controller.submitting
            enabled: root.controller.canPay
            onClicked: root.controller.submitAndPay()
        }
    }
}
