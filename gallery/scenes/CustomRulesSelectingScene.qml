import QtQuick
import Quenzit

// The custom rules list with two rules selected: delete and Select all in the bar.
Item {
    id: scene
    property var host: null
    CustomRulesPage {
        id: page
        anchors.fill: parent
        host: scene.host
        containerHandle: GalleryOverride.handle
        profileId: GalleryOverride.customRulesProfile
    }
    Timer {
        interval: 300; running: true
        onTriggered: { page.controller.toggleSelected("702"); page.controller.toggleSelected("704") }
    }
}
