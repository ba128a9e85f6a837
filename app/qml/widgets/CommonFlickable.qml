import QtQuick
import Quenzit

// A flickable with the app's scroll behaviour (BaseScrollBehavior): a scroll bar on desktop
// platforms unless `hiddenBar`.
Flickable {
    id: flickable

    property bool hiddenBar: false
    readonly property UserScrollReporter userScrollReporter: UserScrollReporter {
        flickable: flickable
        vertical: flickable.flickableDirection !== Flickable.HorizontalFlick
    }
    readonly property BaseScrollBehavior scrollBehavior: BaseScrollBehavior {
        flickable: flickable
        hiddenBar: flickable.hiddenBar
        vertical: flickable.flickableDirection !== Flickable.HorizontalFlick
    }

    boundsBehavior: Flickable.StopAtBounds
    flickableDirection: Flickable.VerticalFlick
}
