import QtQuick
import Quenzit

// Finds the nearest provider named `marker` above `context` (ContextShortcuts.nearest), again
// whenever the context moves to another parent. `found` is the provider or null.
QtObject {
    id: lookup

    property Item context
    property string marker
    property QtObject found: null

    function refresh() {
        found = context && context.parent ? ContextShortcuts.nearest(context.parent, marker) : null
    }

    property Connections _parentWatch: Connections {
        target: lookup.context
        function onParentChanged() { lookup.refresh() }
    }
    onContextChanged: refresh()
    Component.onCompleted: refresh()
}
