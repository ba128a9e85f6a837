import QtQuick
import Quenzit

// The captcha's waiting dialog: the page runs in the browser; the dialog closes when the token
// arrives or with "取消". A tap on the barrier does not close it.
CommonDialog {
    id: dialog

    property QtObject session
    readonly property bool barrierDismissible: false

    title: "人机验证"

    Item {
        width: parent.width
        height: waitingColumn.visible ? waitingColumn.implicitHeight : errorLabel.implicitHeight

        Column {
            id: waitingColumn
            width: parent.width
            spacing: 16
            visible: dialog.session !== null && dialog.session.waiting && dialog.session.errorText.length === 0
            AuthSpinner {
                anchors.horizontalCenter: parent.horizontalCenter
                side: 28
                color: AppColors.textPrimary
            }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: "已在浏览器中打开验证页面\n请完成验证后返回应用"
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.bodyMedium
                color: Theme.onSurfaceVariant
            }
        }
        Text {
            id: errorLabel
            objectName: "captchaError"
            width: parent.width
            visible: dialog.session !== null && dialog.session.errorText.length > 0
            text: dialog.session ? dialog.session.errorText : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.bodyMedium
            color: AppColors.danger
        }
    }

    actions: [
        CommonTextButton {
            objectName: "captchaCancel"
            text: "取消"
            onClicked: {
                if (dialog.session)
                    dialog.session.cancel()
                dialog.close(null)
            }
        }
    ]

    Connections {
        target: dialog.session
        function onFinished() { dialog.close(null) }
    }
    // The page that asked went away, and the captcha with it.
    onSessionChanged: if (session === null) close(null)
    // Closed any other way (the window goes): the captcha ends as cancelled, its server with it.
    Component.onDestruction: if (session && !session.finished) session.cancel()
}
