import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quenzit

// The gift card redemption of the user centre. A tap outside closes it; a reply arriving after
// that shows nothing (the page still reloads on success).
AccelPopup {
    id: root

    required property var controller

    anchors.centerIn: parent
    width: Math.min(420, (parent ? parent.width : 420) - 48)
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    padding: 24
    onClosed: {
        root.controller.close()
        root.destroy()
    }

    Connections {
        target: root.controller
        function onCloseRequested() { root.close() }
    }

    background: Rectangle {
        radius: 20
        color: AppColors.surface
        border.color: AppColors.border
    }

    contentItem: ColumnLayout {
        spacing: 14
        RowLayout {
            spacing: 10
            CommonIcon { name: "card_giftcard"; size: 22; color: AppColors.textPrimary }
            Text {
                text: "礼品卡兑换"
                font.pixelSize: Theme.textSize(18)
                font.bold: true
                color: AppColors.textPrimary
            }
        }
        Text {
            text: "礼品卡代码"
            font.pixelSize: Theme.textSize(13)
            color: AppColors.textSecondary
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 44
            radius: 12
            color: AppColors.surfaceLow
            border.color: codeInput.activeFocus ? AppColors.textPrimary : AppColors.border
            opacity: root.controller.busy ? 0.6 : 1
            CommonIcon {
                id: codeIcon
                anchors.left: parent.left
                anchors.leftMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                name: "card_giftcard"
                size: 18
                color: AppColors.textSecondary
            }
            TextInput {
                id: codeInput
                objectName: "giftCardInput"
                anchors.left: codeIcon.right
                anchors.leftMargin: 10
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                enabled: !root.controller.busy
                text: root.controller.code
                onTextEdited: root.controller.code = text
                onAccepted: root.controller.redeem()
                font.pixelSize: Theme.textSize(14)
                color: AppColors.textPrimary
                clip: true
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: codeInput.text.length === 0
                    text: "请输入礼品卡代码"
                    font.pixelSize: Theme.textSize(14)
                    color: AppColors.textTertiary
                }
            }
        }
        Text {
            Layout.fillWidth: true
            text: "输入礼品卡代码后，余额将自动充值到您的账户"
            wrapMode: Text.Wrap
            font.pixelSize: Theme.textSize(12)
            color: AppColors.textTertiary
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: 8
            AccelOutlineButton {
                objectName: "giftCardCancel"
                text: "取消"
                onClicked: if (!root.controller.busy) root.close()
            }
            AccelFilledButton {
                objectName: "giftCardRedeem"
                text: "兑换"
                busy: root.controller.busy
                onClicked: if (!root.controller.busy) root.controller.redeem()
            }
        }
    }
}
