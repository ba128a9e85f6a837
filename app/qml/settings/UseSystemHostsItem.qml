import QtQuick
import Quenzit

SwitchFieldItem {
    objectName: "UseSystemHostsItem"
    fieldName: "patchClashConfigProvider.dns.useSystemHosts"
    title: L10n.tr.text("useSystemHosts")
}
