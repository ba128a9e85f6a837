import QtQuick
import Quenzit

// The icon page of a custom group: the preview of the typed address and the icon records.
Item {
    id: scene
    property var host: null
    Component.onCompleted: GalleryOverride.useIconFixture()
    OverrideMemberFrame {
        anchors.fill: parent
        host: scene.host
        page: Component { IconEditPage {} }
        groupJson: '{"id": 601, "name": "Mine", "type": "select", "icon": "https://icons.example/rocket.svg"}'
        properties: ({ icon: "https://icons.example/rocket.svg" })
    }
}
