import QtQuick
import Quenzit

// The TUN network stack by member name: only tun.stack changes (also on the TUN and VPN sheets).
OptionsFieldItem {
    objectName: "TunStackItem"
    fieldName: "patchClashConfigProvider.tun.stack"
    title: L10n.tr.text("stackMode")
    options: NetworkDnsRules.tunStackOptions
}
