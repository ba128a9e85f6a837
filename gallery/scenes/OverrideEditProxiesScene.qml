import QtQuick
import Quenzit

// The member proxies of a custom group, one no longer known (invalid).
Item {
    id: scene
    property var host: null
    OverrideMemberFrame {
        anchors.fill: parent
        host: scene.host
        page: Component { EditProxiesPage {} }
        groupJson: '{"id": 601, "name": "Mine", "type": "select", "proxies": ["Tokyo 01", "DIRECT", "Gone 03", "Mine 2"], "use": ["remote", "old-provider"]}'
    }
}
