import QtQuick
import Quenzit

// The TUN switch: only tun.enable changes (also on the dashboard's TUN sheet).
SwitchFieldItem {
    objectName: "TUNItem"
    fieldName: "patchClashConfigProvider.tun.enable"
    title: L10n.tr.text("tun")
    subtitle: L10n.tr.text("tunDesc")
}
