import QtQuick
import Quenzit

// The scripts screen without scripts.
Item {
    id: scene
    property var host: null
    Component.onCompleted: GalleryOverride.fillScripts(false)
    Component.onDestruction: GalleryOverride.fillScripts(true)
    ScriptsView { anchors.fill: parent; host: scene.host; containerHandle: GalleryOverride.handle; homeDir: GalleryOverride.home }
}
