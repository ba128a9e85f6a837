import QtQuick
import Quenzit

// The VPN switch card. The VPN card is offered on Android only, so this build never places it;
// it is kept for the card family's completeness.
DashboardSwitchCard {
    id: root
    property var dashState: null
    label: "VPN"
    iconName: "stacked_line_chart"
    value: dashState && dashState.vpnEnable === true
    onToggle: wanted => { if (dashState && dashState.setVpnEnable) dashState.setVpnEnable(wanted) }
    sheet: Component {
        DashboardSettingSheet {
            title: "VPN"
            rowTitle: "VPN"
            value: root.value
            onToggle: root.onToggle
        }
    }
}
