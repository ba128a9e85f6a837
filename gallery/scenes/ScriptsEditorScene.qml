import QtQuick
import Quenzit

// A new script in the editor: no name, the template body.
Item {
    id: scene
    property var host: null
    ScriptsView { id: view; anchors.fill: parent; host: scene.host; containerHandle: GalleryOverride.handle; homeDir: GalleryOverride.home }
    Timer { interval: 200; running: true; onTriggered: view.handleToEditor(null) }
}
