import QtQuick
import Quenzit

// What can join the group: basic strategies, custom groups and the configuration's proxies.
Item {
    id: scene
    property var host: null
    OverrideMemberFrame {
        anchors.fill: parent
        host: scene.host
        page: Component { AddProxiesPage {} }
        groupJson: '{"id": 601, "name": "Mine", "type": "select", "proxies": ["Tokyo 01", "DIRECT", "Gone 03", "Mine 2"], "use": ["remote", "old-provider"]}'
    }
}
