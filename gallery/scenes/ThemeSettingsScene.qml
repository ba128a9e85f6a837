import QtQuick
import Quenzit

// The theme screen with fresh settings: "Auto", scaling off at 100%.
Item {
    id: scene
    property var host: null
    Component.onCompleted: GalleryState.reset()
    ThemeView { anchors.fill: parent; registry: GalleryState.registry; host: scene.host }
}
