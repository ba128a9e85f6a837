import QtQuick
import Quenzit

// The override page in standard mode: three added rules (one targets a group), one selected.
Item {
    id: scene
    property var host: null
    OverrideFrame { id: frame; anchors.fill: parent; host: scene.host; profileId: GalleryOverride.standardProfile }
    Timer {
        interval: 300; running: true
        onTriggered: if (frame.page && frame.page.content) frame.page.content.controller.toggleSelected("302")
    }
}
