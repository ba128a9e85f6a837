import QtQuick
import Quenzit

// The added rules screen without rules.
Item {
    id: scene
    property var host: null
    Component.onCompleted: GalleryOverride.fillGlobalRules(false)
    Component.onDestruction: GalleryOverride.fillGlobalRules(true)
    AddedRulesView { anchors.fill: parent; host: scene.host; containerHandle: GalleryOverride.handle }
}
