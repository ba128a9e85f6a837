import QtQuick
import Quenzit

// The proxy providers of a custom group, one the configuration no longer declares.
Item {
    id: scene
    property var host: null
    OverrideMemberFrame {
        anchors.fill: parent
        host: scene.host
        page: Component { EditProxyProvidersPage {} }
        groupJson: '{"id": 601, "name": "Mine", "type": "select", "proxies": ["Tokyo 01", "DIRECT", "Gone 03", "Mine 2"], "use": ["remote", "old-provider"]}'
    }
}
