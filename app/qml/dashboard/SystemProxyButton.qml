import QtQuick
import Quenzit

// The system-proxy switch card.
DashboardSwitchCard {
    id: root
    property var dashState: null
    label: L10n.tr.text("systemProxy")
    iconName: "shuffle"
    value: dashState ? dashState.systemProxy : false
    onToggle: wanted => { if (dashState) dashState.setSystemProxy(wanted) }
    sheet: Component {
        DashboardSettingSheet {
            title: L10n.tr.text("systemProxy")
            rowTitle: L10n.tr.text("systemProxy")
            value: root.value
            onToggle: root.onToggle
        }
    }
}
