import QtQuick
import Quenzit

// A list view with the app's scroll behaviour (BaseScrollBehavior): vertical lists get a scroll
// bar on desktop platforms unless `hiddenBar`.
ListView {
    id: list

    property bool hiddenBar: false
    readonly property UserScrollReporter userScrollReporter: UserScrollReporter {
        flickable: list
        vertical: list.orientation === ListView.Vertical
    }
    readonly property BaseScrollBehavior scrollBehavior: BaseScrollBehavior {
        flickable: list
        hiddenBar: list.hiddenBar
        vertical: list.orientation === ListView.Vertical
    }

    boundsBehavior: Flickable.StopAtBounds
}
