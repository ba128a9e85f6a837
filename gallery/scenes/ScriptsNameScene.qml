import QtQuick
import Quenzit

// Saving a new script without a name asks for one.
Item {
    id: scene
    property var host: null
    ScriptsView { id: view; anchors.fill: parent; host: scene.host; containerHandle: GalleryOverride.handle; homeDir: GalleryOverride.home }
    Timer {
        interval: 200; running: true
        onTriggered: { view.handleToEditor(null); view.handleEditorSave("", view.controller.newScriptTemplate) }
    }
}
