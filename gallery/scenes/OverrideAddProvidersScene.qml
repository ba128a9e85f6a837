import QtQuick
import Quenzit

// The configuration's providers not yet used by the group.
Item {
    id: scene
    property var host: null
    OverrideMemberFrame {
        anchors.fill: parent
        host: scene.host
        page: Component { AddProxyProvidersPage {} }
        groupJson: '{"id": 601, "name": "Mine", "type": "select", "proxies": ["Tokyo 01", "DIRECT", "Gone 03", "Mine 2"], "use": ["remote", "old-provider"]}'
    }
}
