import QtQuick
import Quenzit

// The VPN's own system-proxy switch of the dashboard's VPN sheet; the network screen does not list it.
SwitchFieldItem {
    objectName: "VpnSystemProxyItem"
    fieldName: "vpnSettingProvider.systemProxy"
    title: L10n.tr.text("systemProxy")
    subtitle: L10n.tr.text("systemProxyDesc")
}
