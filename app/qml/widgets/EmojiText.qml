import QtQuick
import Quenzit

// Text whose emoji are drawn in the emoji font: the text is split into runs of text and whole
// emoji sequences (WidgetRules.emojiRuns), each escaped, so markup in the text shows literally.
// `maxLines` limits the lines shown (0: no limit); what lies beyond is cut off.
Item {
    id: root

    property string text
    property font font: Theme.bodyMedium
    property color color: Theme.onSurface
    property int maxLines: 0
    property int horizontalAlignment: Text.AlignLeft
    readonly property alias label: label
    // Text without emoji is laid out as plain text, which limits its own lines: no document to
    // build and measure for each of the many cards and headers that show a name.
    readonly property bool _plain: !WidgetRules.hasEmoji(text)
    // Rich text has no line limit of its own: the lines are measured and the box shows the first
    // `maxLines` of them.
    readonly property var _lines: maxLines > 0 && !_plain
        ? WidgetRules.richTextLines(label.text, label.font, root.width, maxLines)
        : ({ lineCount: 0, height: 0 })
    readonly property bool truncated: maxLines > 0 && (_plain ? label.truncated : _lines.lineCount > maxLines)

    implicitWidth: label.implicitWidth
    implicitHeight: truncated && !_plain ? _lines.height : label.implicitHeight
    // Plain text stops at its last line by itself; only the measured rich text needs the clip.
    clip: truncated && !_plain

    Text {
        id: label
        width: root.width
        text: root._plain ? root.text : WidgetRules.emojiRichText(root.text, Theme.emojiFamily)
        textFormat: root._plain ? Text.PlainText : Text.RichText
        maximumLineCount: root._plain && root.maxLines > 0 ? root.maxLines : 2147483647
        font: root.font
        color: root.color
        wrapMode: Text.Wrap
        horizontalAlignment: root.horizontalAlignment
    }
}
