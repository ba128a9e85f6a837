import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quenzit

// The payout ("申请提现") or commission-to-balance ("佣金转余额") dialog of the invitations
// page. The form tests the entry; the dialog closes once it is accepted, and a tap outside
// closes it without sending anything.
AccelPopup {
    id: root

    required property var form

    anchors.centerIn: parent
    width: Math.min(420, (parent ? parent.width : 420) - 48)
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    padding: 24

    onClosed: root.destroy()

    Connections {
        target: root.form
        function onAccepted() { root.close() }
    }

    background: Rectangle {
        radius: 20
        color: AppColors.surface
        border.color: AppColors.border
    }

    contentItem: ColumnLayout {
        spacing: 14

        Text {
            text: root.form.isWithdraw ? "申请提现" : "佣金转余额"
            font.pixelSize: 18
            font.bold: true
            color: AppColors.textPrimary
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 44
            radius: 10
            color: root.form.isWithdraw ? AppColors.surfaceLow : "#1F10B981"
            Text {
                anchors.verticalCenter: parent.verticalCenter
                x: 14
                text: (root.form.isWithdraw ? "可提金额: " : "可转金额: ") + root.form.availableText
                textFormat: Text.PlainText
                font.pixelSize: 14
                color: root.form.isWithdraw ? AppColors.textPrimary : AppColors.success
            }
        }
        Text {
            text: root.form.isWithdraw ? "提现金额" : "转账金额"
            font.pixelSize: 13
            color: AppColors.textSecondary
        }
        TextField {
            id: amountField
            objectName: "amountField"
            Layout.fillWidth: true
            placeholderText: "请输入金额（元）"
            inputMethodHints: Qt.ImhFormattedNumbersOnly
            color: AppColors.textPrimary
        }
        Text {
            visible: root.form.isWithdraw
            text: "提现方式"
            font.pixelSize: 13
            color: AppColors.textSecondary
        }
        ComboBox {
            objectName: "methodBox"
            visible: root.form.isWithdraw
            Layout.fillWidth: true
            model: root.form.methods
            currentIndex: root.form.methods.indexOf(root.form.method)
            onActivated: index => root.form.method = root.form.methods[index]
        }
        Text {
            visible: root.form.isWithdraw
            text: "提现账户"
            font.pixelSize: 13
            color: AppColors.textSecondary
        }
        TextField {
            id: accountField
            objectName: "accountField"
            visible: root.form.isWithdraw
            Layout.fillWidth: true
            placeholderText: "请输入收款账户"
            color: AppColors.textPrimary
        }
        Text {
            objectName: "formError"
            Layout.fillWidth: true
            visible: root.form.errorText.length > 0
            text: root.form.errorText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 13
            color: AppColors.danger
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 4
            spacing: 12
            Item { Layout.fillWidth: true }
            AccelOutlineButton {
                text: "取消"
                onClicked: root.close()
            }
            AccelFilledButton {
                objectName: "submitButton"
                text: root.form.isWithdraw ? "提交" : "确定"
                onClicked: root.form.submit(amountField.text, accountField.text)
            }
        }
    }
}
