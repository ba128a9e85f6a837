import QtQuick
import Quenzit

// The added rules screen with four rules, one targeting a group (invalid here).
Item {
    id: scene
    property var host: null
    AddedRulesView { anchors.fill: parent; host: scene.host; containerHandle: GalleryOverride.handle }
}
