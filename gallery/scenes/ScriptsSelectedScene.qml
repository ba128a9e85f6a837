import QtQuick
import Quenzit

// The scripts screen with the first script selected.
Item {
    id: scene
    property var host: null
    ScriptsView { id: view; anchors.fill: parent; host: scene.host; containerHandle: GalleryOverride.handle; homeDir: GalleryOverride.home }
    Timer { interval: 300; running: true; onTriggered: view.controller.toggleSelected("201") }
}
