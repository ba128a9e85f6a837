import QtQuick
import Quenzit

SwitchFieldItem {
    objectName: "UseHostsItem"
    fieldName: "patchClashConfigProvider.dns.useHosts"
    title: L10n.tr.text("useHosts")
}
