import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quenzit

// The choice of a payment method before paying an order: one row per method, the selected one
// checked and framed. "确定" answers the selection; "取消" and a tap outside answer none. The
// selection itself lives in the controller, which the rows tell.
AccelPopup {
    id: root

    // [{"name", "selected"}], in the received order.
    property var methods: []
    property bool _answered: false

    signal selectMethod(int index)
    signal confirmed()
    signal dismissed()

    anchors.centerIn: parent
    width: Math.min(400, (parent ? parent.width : 400) - 48)
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    padding: 24

    onClosed: {
        if (!_answered)
            dismissed()
        root.destroy()
    }

    background: Rectangle {
        radius: 20
        color: AppColors.surface
        border.color: AppColors.border
    }

    contentItem: ColumnLayout {
        spacing: 12
        RowLayout {
            spacing: 10
            CommonIcon { name: "payment"; color: AppColors.textPrimary }
            Text {
                text: "选择支付方式"
                textFormat: Text.PlainText
                font.pixelSize: Theme.textSize(18)
                font.bold: true
                color: AppColors.textPrimary
            }
        }
        Repeater {
            model: root.methods
            delegate: AbstractButton {
                required property var modelData
                required property int index
                objectName: "method" + index
                Layout.fillWidth: true
                implicitHeight: 52
                onClicked: root.selectMethod(index)
                background: Rectangle {
                    radius: 12
                    color: "transparent"
                    border.width: parent.modelData.selected ? 2 : 1
                    border.color: parent.modelData.selected ? AppColors.textPrimary : AppColors.border
                }
                contentItem: RowLayout {
                    spacing: 12
                    anchors.leftMargin: 14
                    CommonIcon {
                        Layout.leftMargin: 14
                        name: modelData.selected ? "check_circle" : "radio_button_unchecked"
                        size: 22
                        color: modelData.selected ? AppColors.textPrimary : AppColors.textSecondary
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
                }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 4
            spacing: 12
            Item { Layout.fillWidth: true }
            AccelOutlineButton {
                objectName: "methodCancel"
                text: "取消"
                onClicked: root.close()
            }
            AccelFilledButton {
                objectName: "methodConfirm"
                text: "确定"
                onClicked: {
                    root._answered = true
                    root.confirmed()
                    root.close()
                }
            }
        }
    }
}
