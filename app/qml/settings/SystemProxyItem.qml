import QtQuick
import Quenzit

// The system proxy switch (also on the dashboard's system-proxy sheet).
SwitchFieldItem {
    objectName: "SystemProxyItem"
    fieldName: "networkSettingProvider.systemProxy"
    title: L10n.tr.text("systemProxy")
    subtitle: L10n.tr.text("systemProxyDesc")
}
