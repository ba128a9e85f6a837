import QtQuick
import Quenzit

// A text that offers its full content only when it is cut: when the text does not fit its width
// within its maximum lines (Text.truncated), a long press shows the whole text in a tooltip
// above it. A text without a line limit or elision is never cut.
Text {
    id: root

    readonly property alias toolTip: tip

    elide: Text.ElideRight
    font: Theme.bodyMedium
    color: Theme.onSurface
    textFormat: Text.PlainText

    TapHandler {
        enabled: root.truncated
        onLongPressed: tip.open()
    }

    CommonToolTip {
        id: tip
        text: root.text
        timeout: 3000
    }
}
