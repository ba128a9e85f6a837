import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quenzit

// The payment waiting dialog of every payment: the rows of its variant come from the controller.
// A tap outside does not close it; closing stops the polling, and the dialog goes with it.
AccelPopup {
    id: root

    required property var controller

    anchors.centerIn: parent
    width: Math.min(420, (parent ? parent.width : 420) - 48)
    closePolicy: Popup.NoAutoClose
    padding: 24

    onClosed: {
        if (root.controller)
            root.controller.close()
        root.destroy()
    }

    Connections {
        target: root.controller
        function onCloseRequested() { root.close() }
        function onMessage(text, kind, durationMs) { messageBar.show(text, durationMs, kind) }
    }

    // The dialog's own messages (a payment page that did not open) at the foot of the window like
    // a page's, but over the scrim, which would dim a page's bar; it goes with the dialog.
    readonly property AccelMessageBar messageBar: AccelMessageBar {
        objectName: "waitingMessageBar"
        parent: root.parent
        z: 1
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
            // The account pages' own busy mark: the style's indicator vanishes on the dark theme.
            AuthSpinner {
                visible: !root.controller.paid
                side: 22
                color: AppColors.textPrimary
            }
            CommonIcon {
                visible: root.controller.paid
                name: "check_circle"
                size: 22
                color: AppColors.success
            }
            Text {
                objectName: "waitingTitle"
                text: root.controller.title
                textFormat: Text.PlainText
                font.pixelSize: Theme.textSize(18)
                font.bold: true
                color: AppColors.textPrimary
            }
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: statusRow.implicitHeight + 24
            radius: 12
            color: root.controller.paid ? AppColors.greenBg(0.12) : AppColors.surfaceLow
            RowLayout {
                id: statusRow
                anchors.fill: parent
                anchors.margins: 12
                spacing: 8
                CommonIcon {
                    name: root.controller.paid ? "check_circle" : "info"
                    size: 20
                    color: root.controller.paid ? AppColors.success : AppColors.textSecondary
                }
                Text {
                    objectName: "waitingStatus"
                    Layout.fillWidth: true
                    text: root.controller.statusLine
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pixelSize: Theme.textSize(14)
                    color: root.controller.paid ? AppColors.success : AppColors.textPrimary
                }
            }
        }

        Text {
            visible: root.controller.showsTradeNo
            Layout.fillWidth: true
            text: "订单号: " + root.controller.tradeNo
            textFormat: Text.PlainText
            elide: Text.ElideMiddle
            font.pixelSize: Theme.textSize(13)
            color: AppColors.textSecondary
        }

        Text {
            visible: !root.controller.paid && root.controller.hint.length > 0
            Layout.fillWidth: true
            text: root.controller.hint
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.pixelSize: Theme.textSize(13)
            color: AppColors.textSecondary
        }

        AccelOutlineButton {
            visible: !root.controller.paid
            Layout.fillWidth: true
            iconName: "open_in_browser"
            text: root.controller.reopenText
            onClicked: root.controller.openPaymentUrl()
        }

        AccelOutlineButton {
            objectName: "manualCheck"
            visible: !root.controller.paid && root.controller.hasManualCheck
            Layout.fillWidth: true
            iconName: "refresh"
            busy: root.controller.checking
            enabled: !root.controller.checking
            text: root.controller.checking ? "检查中..." : "手动检查"
            onClicked: root.controller.checkOrderStatus()
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 4
            spacing: 12
            Item { Layout.fillWidth: true }
            AccelOutlineButton {
                objectName: "waitingClose"
                visible: !root.controller.paid
                text: root.controller.closeText
                onClicked: root.close()
            }
            AccelFilledButton {
                objectName: "mainControl"
                visible: root.controller.paid || root.controller.hasMainControl
                busy: root.controller.hasMainControl && root.controller.checking
                enabled: !busy
                text: root.controller.paid ? "完成" : "检查支付状态"
                onClicked: root.controller.paid ? root.controller.handlePaymentSuccess()
                                                : root.controller.checkOrderStatus()
            }
        }
    }
}
