import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quenzit

// The yes-or-no question of the account screens ("取消订单", "确认充值"). It answers exactly once:
// the confirm control yes; the cancel control, a tap outside, Escape or any other close no. The
// dialog destroys itself once closed.
//     const dialog = Dialogs.open(root, confirmComponent, { title: ..., text: ... })
//     dialog.answered.connect(yes => { if (yes) ... })
AccelPopup {
    id: root

    property string title
    property string text
    property string cancelText: "取消"
    property string confirmText: "确定"
    // Set once answered: "yes" or "no".
    property string result: ""

    signal answered(bool yes)

    function answer(yes) {
        if (result.length > 0)
            return
        result = yes ? "yes" : "no"
        answered(yes)
        close()
    }

    anchors.centerIn: parent
    width: Math.min(400, (parent ? parent.width : 400) - 48)
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    padding: 24

    onClosed: {
        answer(false)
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
            objectName: "confirmTitle"
            Layout.fillWidth: true
            text: root.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: Theme.textSize(18)
            font.bold: true
            color: AppColors.textPrimary
        }
        Text {
            objectName: "confirmText"
            Layout.fillWidth: true
            text: root.text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: Theme.textSize(14)
            color: AppColors.textSecondary
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 4
            spacing: 12
            Item { Layout.fillWidth: true }
            AccelOutlineButton {
                objectName: "confirmNo"
                text: root.cancelText
                onClicked: root.answer(false)
            }
            AccelFilledButton {
                objectName: "confirmYes"
                text: root.confirmText
                onClicked: root.answer(true)
            }
        }
    }
}
