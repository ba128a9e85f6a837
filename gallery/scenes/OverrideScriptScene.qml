import QtQuick
import Quenzit

// The override page in script mode: two scripts, the second chosen.
Item {
    id: scene
    property var host: null
    OverrideFrame { anchors.fill: parent; host: scene.host; profileId: GalleryOverride.scriptProfile }
}
