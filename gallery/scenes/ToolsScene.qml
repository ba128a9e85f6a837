import QtQuick
import Quenzit

// The tools page with default settings: no "More" entries, developer mode off.
Item {
    id: scene
    property var host: null
    Component.onCompleted: GalleryState.reset()
    BaseNavigator {
        anchors.fill: parent
        initialItem: ToolsPage { registry: GalleryState.registry; host: scene.host }
    }
}
