import QtQuick
import Quenzit

// The bypass list of the system proxy (also on the dashboard's system-proxy sheet).
ListFieldItem {
    objectName: "BypassDomainItem"
    fieldName: "networkSettingProvider.bypassDomain"
    title: L10n.tr.text("bypassDomain")
    subtitle: L10n.tr.text("bypassDomainDesc")
}
