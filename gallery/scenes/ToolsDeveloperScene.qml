import QtQuick
import Quenzit

// The tools page with developer mode on, scrolled to its end: the "Other" section.
Item {
    id: scene
    property var host: null
    SettingField { id: developerMode; registry: GalleryState.registry; field: "appSettingProvider.developerMode" }
    Component.onCompleted: {
        GalleryState.reset()
        developerMode.write(true)
    }
    BaseNavigator {
        anchors.fill: parent
        initialItem: ToolsPage {
            id: page
            registry: GalleryState.registry
            host: scene.host
        }
    }
    Timer {
        interval: 100
        running: true
        onTriggered: page.list.positionViewAtEnd()
    }
}
