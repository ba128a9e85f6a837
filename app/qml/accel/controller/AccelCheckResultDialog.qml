import QtQuick
import Quenzit

// The answer of an update check the user asked for: the latest version already, or a check that
// failed.
CommonDialog {
    id: dialog

    property bool failed: false

    radius: 16
    title: L10n.tr.text("checkUpdate")

    Text {
        objectName: "checkResultText"
        width: parent.width
        text: dialog.failed ? "检查更新失败，请稍后重试" : "已是最新版本"
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Theme.bodyMedium
        color: Theme.onSurface
    }

    actions: [
        CommonTextButton {
            objectName: "checkResultConfirm"
            text: L10n.tr.text("confirm")
            onClicked: dialog.close(null)
        }
    ]
}
