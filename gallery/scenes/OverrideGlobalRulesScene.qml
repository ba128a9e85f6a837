import QtQuick
import Quenzit

// The global added rules switched on or off for the standard profile (one is off).
Item {
    property var host: null
    BaseNavigator {
        anchors.fill: parent
        initialItem: EditGlobalAddedRulesPage { profileId: GalleryOverride.standardProfile; containerHandle: GalleryOverride.handle }
    }
}
