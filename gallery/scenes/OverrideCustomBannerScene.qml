import QtQuick
import Quenzit

// The override page in custom mode for a profile without custom data: the quick-fill offer.
Item {
    id: scene
    property var host: null
    OverrideFrame { anchors.fill: parent; host: scene.host; profileId: GalleryOverride.customEmptyProfile }
}
