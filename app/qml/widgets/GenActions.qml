import QtQuick
import Quenzit

// A row of app-bar or header actions with genActions' spacing: 4 between two actions and 8
// after the last (an empty row is a single 8 gap), 16 when the last one is a filled button, whose
// container is drawn to its edge, so that it ends where the rows below end. Hidden actions take no
// space.
Row {
    id: row

    readonly property var _gaps: OverlayRules.genActionGaps(visibleChildren.length, _endsInFilledButton(row))

    // Whether the last shown action is a filled button, looked for down the last shown children
    // (the scaffold holds the page's own actions in a row of their own).
    function _endsInFilledButton(item) {
        const shown = item.visibleChildren
        if (shown.length === 0)
            return false
        const last = shown[shown.length - 1]
        return last.commonMinFilledButtonTheme === true || _endsInFilledButton(last)
    }

    spacing: _gaps.length > 1 ? _gaps[0] : 4
    rightPadding: _gaps[_gaps.length - 1]
}
