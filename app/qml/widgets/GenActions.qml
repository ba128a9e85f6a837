import QtQuick
import Quenzit

// A row of app-bar or header actions with genActions' spacing: 4 between two actions and 8
// after the last (an empty row is a single 8 gap). Hidden actions take no space.
Row {
    id: row

    readonly property var _gaps: OverlayRules.genActionGaps(visibleChildren.length)

    spacing: _gaps.length > 1 ? _gaps[0] : 4
    rightPadding: _gaps[_gaps.length - 1]
}
