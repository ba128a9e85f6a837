import QtQuick
import Quenzit

// The TUN switch card; the switch changes only whether TUN is on.
DashboardSwitchCard {
    id: root
    objectName: "tunCard"
    property var dashState: null
    label: L10n.tr.text("tun")
    iconName: "stacked_line_chart"
    value: dashState ? dashState.tunEnable : false
    onToggle: wanted => { if (dashState) dashState.setTunEnable(wanted) }
    sheet: Component {
        DashboardSettingSheet {
            title: L10n.tr.text("tun")
            rowTitle: L10n.tr.text("tun")
            value: root.value
            onToggle: root.onToggle
        }
    }
}
