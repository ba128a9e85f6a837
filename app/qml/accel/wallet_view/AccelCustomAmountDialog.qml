import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quenzit

// The typed deposit amount: one numeric field between the currency symbol and "元". "确认" hands
// the text to `accept`, which answers the amount (as text) or empty to refuse; a refused amount
// keeps the dialog open and tells `refused`. A tap outside closes it.
AccelPopup {
    id: root

    property string symbol: "¥"
    // text → amount text, empty when refused (the wallet controller's customAmount).
    property var accept: null
    property alias input: field

    signal chosen(string amount)
    signal refused()

    anchors.centerIn: parent
    width: Math.min(400, (parent ? parent.width : 400) - 48)
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    padding: 24

    onOpened: field.forceActiveFocus()
    onClosed: root.destroy()

    function confirm() {
        const amount = root.accept ? root.accept(field.text) : ""
        if (amount.length === 0) {
            root.refused()
            return
        }
        root.close()
        root.chosen(amount)
    }

    background: Rectangle {
        radius: 20
        color: AppColors.surface
        border.color: AppColors.border
    }

    contentItem: ColumnLayout {
        spacing: 16
        RowLayout {
            spacing: 10
            CommonIcon { name: "edit"; color: AppColors.textPrimary }
            Text {
                text: "自定义充值金额"
                textFormat: Text.PlainText
                font.pixelSize: Theme.textSize(18)
                font.bold: true
                color: AppColors.textPrimary
            }
        }
        Text {
            text: "充值金额"
            font.pixelSize: Theme.textSize(13)
            color: AppColors.textSecondary
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 48
            radius: 12
            color: "transparent"
            border.width: field.activeFocus ? 2 : 1
            border.color: field.activeFocus ? AppColors.textPrimary : AppColors.border
            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 14
                anchors.rightMargin: 14
                spacing: 8
                Text {
                    text: root.symbol
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.textSize(16)
                    color: AppColors.textPrimary
                }
                TextInput {
                    id: field
                    objectName: "amountField"
                    Layout.fillWidth: true
                    font.pixelSize: Theme.textSize(16)
                    color: AppColors.textPrimary
                    inputMethodHints: Qt.ImhFormattedNumbersOnly
                    clip: true
                    onAccepted: root.confirm()
                    Text {
                        anchors.fill: parent
                        visible: field.text.length === 0
                        text: "请输入充值金额"
                        font.pixelSize: Theme.textSize(16)
                        color: AppColors.textTertiary
                        verticalAlignment: Text.AlignVCenter
                    }
                }
                Text {
                    text: "元"
                    font.pixelSize: Theme.textSize(16)
                    color: AppColors.textSecondary
                }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            Item { Layout.fillWidth: true }
            AccelOutlineButton {
                text: "取消"
                onClicked: root.close()
            }
            AccelFilledButton {
                objectName: "amountConfirm"
                text: "确认"
                onClicked: root.confirm()
            }
        }
    }
}
