import QtQuick
import Quenzit

// The VPN switch of the dashboard's VPN sheet; the network screen does not list it.
SwitchFieldItem {
    objectName: "VPNItem"
    fieldName: "vpnSettingProvider.enable"
    title: "VPN"
    subtitle: L10n.tr.text("vpnEnableDesc")
}
