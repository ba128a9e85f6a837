import QtQuick
import QtQuick.Controls
import Quenzit

// Offers a newer version: "v" and the version, the forced line, the release notes, and the way
// to the download. It closes with true (download), false (cancel) or null (a tap outside, which
// only a dialog that is not forced accepts).
CommonDialog {
    id: dialog

    property bool forceUpdate: false
    property string latestVersion: ""
    property string notes: ""
    readonly property bool barrierDismissible: !forceUpdate

    radius: 16
    title: forceUpdate ? "需要更新" : L10n.tr.text("discoverNewVersion")

    Column {
        width: parent.width
        spacing: 0

        Text {
            objectName: "updateVersion"
            width: parent.width
            text: "v" + dialog.latestVersion
            textFormat: Text.PlainText
            font.family: Theme.bodyLarge.family
            font.pixelSize: Theme.bodyLarge.pixelSize
            font.bold: true
            color: Theme.onSurface
        }
        Item {
            width: 1
            height: 8
            visible: dialog.forceUpdate
        }
        Text {
            objectName: "updateForced"
            width: parent.width
            visible: dialog.forceUpdate
            text: "当前版本过低，请更新后继续使用"
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: Theme.textSize(13)
            color: Theme.error
        }
        Item {
            width: 1
            height: 12
            visible: dialog.notes.length > 0
        }
        Flickable {
            id: notesArea
            objectName: "updateNotes"
            width: parent.width
            visible: dialog.notes.length > 0
            height: Math.min(160, notesText.implicitHeight)
            contentHeight: notesText.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}
            Text {
                id: notesText
                width: notesArea.width
                text: dialog.notes
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: Theme.textSize(13)
                color: Theme.onSurfaceVariant
            }
        }
    }

    actions: [
        CommonTextButton {
            objectName: "updateCancel"
            visible: !dialog.forceUpdate
            text: L10n.tr.text("cancel")
            onClicked: dialog.close(false)
        },
        CommonFilledButton {
            objectName: "updateDownload"
            text: L10n.tr.text("goDownload")
            onClicked: dialog.close(true)
        }
    ]
}
