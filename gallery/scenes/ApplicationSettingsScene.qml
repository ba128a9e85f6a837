import QtQuick
import Quenzit

// The application settings with fresh settings.
Item {
    id: scene
    property var host: null
    Component.onCompleted: GalleryState.reset()
    ApplicationSettingView { anchors.fill: parent; registry: GalleryState.registry; host: scene.host }
}
