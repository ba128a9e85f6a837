import QtQuick
import Quenzit

// A section's header: the title (and a subtitle under it) on the left, the actions laid out by
// GenActions on the right, at least 36 apart.
Item {
    id: root

    property string title
    property string subtitle
    property list<Item> actions
    property var padding: ({ left: Theme.mAp(16), top: Theme.mAp(24), right: Theme.mAp(8), bottom: Theme.mAp(8) })

    implicitWidth: 320
    implicitHeight: Math.max(texts.implicitHeight, actionBox.implicitHeight) + padding.top + padding.bottom

    Column {
        id: texts
        x: root.padding.left
        y: root.padding.top
        width: Math.max(0, root.width - root.padding.left - root.padding.right
                        - (root.actions.length > 0 ? actionBox.implicitWidth + 36 : 0))
        Text {
            objectName: "headerTitle"
            width: parent.width
            text: root.title
            font.family: Theme.labelLarge.family
            font.pixelSize: Theme.labelLarge.pixelSize
            font.weight: 600
            color: Theme.withAlpha(Theme.onSurfaceVariant, 204)
            // A second line rather than a cut title beside wide actions under large text.
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
        Text {
            width: parent.width
            visible: root.subtitle.length > 0
            text: root.subtitle
            font: Theme.bodySmall
            color: Theme.outline
            wrapMode: Text.Wrap
        }
    }
    GenActions {
        id: actionBox
        anchors.right: parent.right
        anchors.rightMargin: root.padding.right
        y: root.padding.top
        children: root.actions
    }
}
