import QtQuick
import Quenzit

// How long ago `dateTime` was ("Just now", "5 minutes ago", "1 year ago"), refreshed every
// minute; empty without a moment. `now` is the clock (a function answering milliseconds since
// the epoch); tests replace it.
Text {
    id: root

    // A Date or milliseconds since the epoch; null for none.
    property var dateTime: null
    property var now: () => Date.now()

    readonly property real _moment: dateTime === null || dateTime === undefined ? NaN
        : (dateTime instanceof Date ? dateTime.getTime() : Number(dateTime))

    function _describe(tick) {
        if (isNaN(_moment))
            return ""
        const ago = WidgetRules.timeAgo(_moment, now())
        return ago.key === "justNow" ? L10n.tr.text("justNow") : L10n.tr.plural(ago.key, ago.count)
    }

    font: Theme.bodyMedium
    color: Theme.onSurfaceVariant
    textFormat: Text.PlainText
    text: _describe(ticker.tick)

    TickBuilder {
        id: ticker
        interval: 60000
    }
}
