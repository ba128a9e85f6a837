import QtQuick
import Quenzit

// The added rules screen with two rules selected.
Item {
    id: scene
    property var host: null
    AddedRulesView { id: view; anchors.fill: parent; host: scene.host; containerHandle: GalleryOverride.handle }
    Timer {
        interval: 300; running: true
        onTriggered: { view.controller.toggleSelected("401"); view.controller.toggleSelected("404") }
    }
}
