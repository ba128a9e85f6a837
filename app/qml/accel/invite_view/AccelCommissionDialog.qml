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
            font.pixelSize: Theme.textSize(18)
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
                font.pixelSize: Theme.textSize(14)
                color: root.form.isWithdraw ? AppColors.textPrimary : AppColors.success
            }
        }
        Text {
            text: root.form.isWithdraw ? "提现金额" : "转账金额"
            font.pixelSize: Theme.textSize(13)
            color: AppColors.textSecondary
        }
        TextField {
            id: amountField
            objectName: "amountField"
            Layout.fillWidth: true
            placeholderText: "请输入金额（元）"
            inputMethodHints: Qt.ImhFormattedNumbersOnly
            placeholderTextColor: AppColors.mutedText
            color: AppColors.textPrimary
            font.pixelSize: Theme.textSize(14)
            leftPadding: 14
            rightPadding: 14
            topPadding: 12
            bottomPadding: 12
            background: AccelFieldGround { focused: amountField.activeFocus }
        }
        Text {
            visible: root.form.isWithdraw
            text: "提现方式"
            font.pixelSize: Theme.textSize(13)
            color: AppColors.textSecondary
        }
        // Drawn in the account colours: the style's own box and list stay white on the dark
        // theme.
        ComboBox {
            id: methodBox
            objectName: "methodBox"
            visible: root.form.isWithdraw
            Layout.fillWidth: true
            implicitHeight: 44
            model: root.form.methods
            currentIndex: root.form.methods.indexOf(root.form.method)
            onActivated: index => root.form.method = root.form.methods[index]
            font.pixelSize: Theme.textSize(14)
            leftPadding: 14
            rightPadding: 40
            background: AccelFieldGround { focused: methodBox.activeFocus || methodBox.popup.visible }
            contentItem: Text {
                text: methodBox.displayText
                textFormat: Text.PlainText
                font: methodBox.font
                color: AppColors.textPrimary
                verticalAlignment: Text.AlignVCenter
                elide: Text.ElideRight
            }
            indicator: CommonIcon {
                x: methodBox.width - width - 12
                y: (methodBox.height - height) / 2
                name: "expand_more"
                size: 20
                color: AppColors.textSecondary
            }
            delegate: ItemDelegate {
                required property string modelData
                required property int index
                width: methodBox.width - 8
                highlighted: methodBox.highlightedIndex === index
                contentItem: Text {
                    text: modelData
                    textFormat: Text.PlainText
                    font: methodBox.font
                    color: AppColors.textPrimary
                    verticalAlignment: Text.AlignVCenter
                }
                background: Rectangle {
                    radius: 8
                    color: highlighted || hovered ? AppColors.surfaceLow : "transparent"
                }
            }
            popup: Popup {
                y: methodBox.height + 4
                width: methodBox.width
                implicitHeight: contentItem.implicitHeight + topPadding + bottomPadding
                padding: 4
                contentItem: ListView {
                    clip: true
                    implicitHeight: contentHeight
                    model: methodBox.popup.visible ? methodBox.delegateModel : null
                    currentIndex: methodBox.highlightedIndex
                }
                background: Rectangle {
                    radius: 12
                    color: AppColors.surface
                    border.color: AppColors.border
                }
            }
        }
        Text {
            visible: root.form.isWithdraw
            text: "提现账户"
            font.pixelSize: Theme.textSize(13)
            color: AppColors.textSecondary
        }
        TextField {
            id: accountField
            objectName: "accountField"
            visible: root.form.isWithdraw
            Layout.fillWidth: true
            placeholderText: "请输入收款账户"
            placeholderTextColor: AppColors.mutedText
            color: AppColors.textPrimary
            font.pixelSize: Theme.textSize(14)
            leftPadding: 14
            rightPadding: 14
            topPadding: 12
            bottomPadding: 12
            background: AccelFieldGround { focused: accountField.activeFocus }
        }
        Text {
            objectName: "formError"
            Layout.fillWidth: true
            visible: root.form.errorText.length > 0
            text: root.form.errorText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: Theme.textSize(13)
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
