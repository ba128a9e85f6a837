import QtQuick
import Quenzit

// The basic configuration with the external controller on: its address and masked secret under
// its row, scrolled into view.
Item {
    id: scene
    property var host: null
    SettingField { id: controller; registry: GalleryState.registry; field: "patchClashConfigProvider.externalController" }
    Component.onCompleted: {
        GalleryState.reset()
        controller.write("open")
        // Once the details under the row have their height.
        Qt.callLater(() => view.list.positionViewAtEnd())
    }
    ConfigView { id: view; anchors.fill: parent; registry: GalleryState.registry; host: scene.host; userAgents: [] }
}
