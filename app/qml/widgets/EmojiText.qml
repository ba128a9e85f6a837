import QtQuick
import Quenzit

// Text whose emoji are drawn in the emoji font: the text is split into runs of text and whole
// emoji sequences (WidgetRules.emojiRuns), each escaped, so markup in the text shows literally.
// `maxLines` limits the lines shown (0: no limit); what lies beyond is clipped.
Item {
    id: root

    property string text
    property font font: Theme.bodyMedium
    property color color: Theme.onSurface
    property int maxLines: 0
    property int horizontalAlignment: Text.AlignLeft
    readonly property alias label: label
    // Rich text has no line limit of its own: the lines are measured and the box shows the first
    // `maxLines` of them.
    readonly property var _lines: maxLines > 0
        ? WidgetRules.richTextLines(label.text, label.font, root.width, maxLines)
        : ({ lineCount: 0, height: 0 })
    readonly property bool truncated: maxLines > 0 && _lines.lineCount > maxLines

    implicitWidth: label.implicitWidth
    implicitHeight: truncated ? _lines.height : label.implicitHeight
    clip: truncated

    Text {
        id: label
        width: root.width
        text: WidgetRules.emojiRichText(root.text, Theme.emojiFamily)
        textFormat: Text.RichText
        font: root.font
        color: root.color
        wrapMode: Text.Wrap
        horizontalAlignment: root.horizontalAlignment
    }
}
