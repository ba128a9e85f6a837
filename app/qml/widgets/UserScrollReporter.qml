import QtQuick
import Quenzit

// Tells the nearest CommonScaffold which way the user scrolls `flickable`: 1 towards the end
// of the content, -1 back towards the start. Scrolling by code is not the user's and is not
// reported; nothing travels past the nearest scaffold.
QtObject {
    id: reporter

    property Flickable flickable
    property bool vertical: true

    property real _last: 0

    property Connections _watch: Connections {
        target: reporter.flickable
        function onContentYChanged() { if (reporter.vertical) reporter._moved(reporter.flickable.contentY) }
        function onContentXChanged() { if (!reporter.vertical) reporter._moved(reporter.flickable.contentX) }
    }

    function _moved(position) {
        const delta = position - _last
        _last = position
        if (!flickable.moving || delta === 0)
            return
        const scaffold = flickable.parent ? ContextShortcuts.nearest(flickable.parent, "commonScaffold") : null
        if (scaffold)
            scaffold.reportUserScroll(delta > 0 ? 1 : -1)
    }

    onFlickableChanged: if (flickable) _last = vertical ? flickable.contentY : flickable.contentX
}
