import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quenzit

// A yes/no question of the user centre. A tap outside answers no, like "取消".
AccelPopup {
    id: root

    property string title
    property string message
    property string confirmText: "确定"
    property bool danger: false
    signal answered(bool yes)

    property bool _answered: false
    function _answer(yes) {
        if (_answered)
            return
        _answered = true
        answered(yes)
        close()
    }

    anchors.centerIn: parent
    width: Math.min(400, (parent ? parent.width : 400) - 48)
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    padding: 24
    onClosed: {
        _answer(false)
        root.destroy()
    }

    background: Rectangle {
        radius: 20
        color: AppColors.surface
        border.color: AppColors.border
    }

    contentItem: ColumnLayout {
        spacing: 16
        Text {
            text: root.title
            textFormat: Text.PlainText
            font.pixelSize: Theme.textSize(18)
            font.bold: true
            color: AppColors.textPrimary
        }
        Text {
            Layout.fillWidth: true
            text: root.message
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: Theme.textSize(14)
            color: AppColors.textSecondary
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: 8
            AccelOutlineButton {
                objectName: "confirmCancel"
                text: "取消"
                onClicked: root._answer(false)
            }
            AbstractButton {
                objectName: "confirmYes"
                implicitHeight: 40
                implicitWidth: yesLabel.implicitWidth + 32
                onClicked: root._answer(true)
                background: Rectangle {
                    radius: 12
                    color: root.danger ? AppColors.danger : AppColors.primaryAction
                }
                contentItem: Text {
                    id: yesLabel
                    text: root.confirmText
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    font.pixelSize: Theme.textSize(14)
                    font.bold: true
                    color: root.danger ? "#FFFFFF" : AppColors.onPrimaryAction
                }
            }
        }
    }
}
