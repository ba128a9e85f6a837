import QtQuick
import Quenzit

// A common dialog with long content (it scrolls) and two actions, over a page it blurs.
Item {
    id: scene
    property DialogHost host

    FakePage { anchors.fill: parent }

    Component {
        id: dialogComponent
        CommonDialog {
            id: dialog
            title: "Import profile"
            Repeater {
                model: 30
                Text {
                    required property int index
                    width: parent.width
                    text: "Line " + (index + 1) + " of content that is long enough to wrap onto a second line"
                    font: Theme.bodyMedium
                    color: Theme.onSurfaceVariant
                    wrapMode: Text.Wrap
                    bottomPadding: 8
                }
            }
            actions: [
                CommonTextButton { text: L10n.tr.text("cancel"); onClicked: dialog.close(null) },
                CommonTextButton { text: L10n.tr.text("confirm"); onClicked: dialog.close(true) }
            ]
        }
    }
    onHostChanged: if (host) host.showCommonDialog(dialogComponent, {})
}
