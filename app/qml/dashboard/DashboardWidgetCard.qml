import QtQuick
import Quenzit

// The card of a kind ("tunButton"), reading and writing through `dashState`.
Loader {
    id: root

    property string name
    property var dashState: null

    readonly property var _components: ({
        outboundModeV2: outboundModeV2,
        outboundMode: outboundMode,
        trafficUsage: trafficUsage,
        networkDetection: networkDetection,
        tunButton: tunButton,
        vpnButton: vpnButton,
        systemProxyButton: systemProxyButton
    })

    sourceComponent: _components[name] || null
    onLoaded: item.width = Qt.binding(() => root.width)

    Component { id: outboundModeV2; OutboundModeV2 { dashState: root.dashState } }
    Component { id: outboundMode; OutboundMode { dashState: root.dashState } }
    Component { id: trafficUsage; TrafficUsage { dashState: root.dashState } }
    Component { id: networkDetection; NetworkDetection { dashState: root.dashState } }
    Component { id: tunButton; TUNButton { dashState: root.dashState } }
    Component { id: vpnButton; VpnButton { dashState: root.dashState } }
    Component { id: systemProxyButton; SystemProxyButton { dashState: root.dashState } }
}
