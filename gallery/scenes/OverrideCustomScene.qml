import QtQuick
import Quenzit

// The override page in custom mode with one custom group and one custom rule: no offer.
Item {
    id: scene
    property var host: null
    OverrideFrame { anchors.fill: parent; host: scene.host; profileId: GalleryOverride.customProfile }
}
