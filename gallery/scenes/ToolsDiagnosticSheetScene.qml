import QtQuick
import Quenzit

// The diagnostic log actions in their bottom sheet.
Item {
    id: scene
    property var host: null
    Component.onCompleted: GalleryState.reset()
    BaseNavigator {
        anchors.fill: parent
        initialItem: ToolsPage {
            id: page
            registry: GalleryState.registry
            host: scene.host
            Component.onCompleted: Qt.callLater(() => page.showDiagnosticActions())
        }
    }
}
