import QtQuick
import Quenzit

// The application settings: nine switch rows, each bound to one field of the application
// settings and writing only it. A tap on the row flips the value as the switch does.
BaseScaffold {
    id: root
    objectName: "applicationSettingView"

    title: L10n.tr.text("application")

    property QtObject registry: null
    property var host: null
    readonly property alias list: list

    component SwitchItem: ListItem {
        id: item
        property string field
        property string titleKey
        property string subtitleKey
        readonly property SettingField binding: SettingField {
            registry: root.registry
            field: "appSettingProvider." + item.field
        }
        host: root.host
        title: L10n.tr.text(titleKey)
        subtitle: L10n.tr.text(subtitleKey)
        delegate: SwitchRowDelegate {
            value: item.binding.value === true
            onChanged: value => item.binding.write(value)
        }
    }

    GeneratedListView {
        id: list
        anchors.fill: parent

        SwitchItem { objectName: "MinimizeItem"; titleKey: "minimizeOnExit"; subtitleKey: "minimizeOnExitDesc"; field: "minimizeOnExit" }
        SettingDivider {}
        SwitchItem { objectName: "AutoLaunchItem"; titleKey: "autoLaunch"; subtitleKey: "autoLaunchDesc"; field: "autoLaunch" }
        SettingDivider {}
        SwitchItem { objectName: "SilentLaunchItem"; titleKey: "silentLaunch"; subtitleKey: "silentLaunchDesc"; field: "silentLaunch" }
        SettingDivider {}
        SwitchItem { objectName: "AutoRunItem"; titleKey: "autoRun"; subtitleKey: "autoRunDesc"; field: "autoRun" }
        SettingDivider {}
        SwitchItem { objectName: "AnimateTabItem"; titleKey: "tabAnimation"; subtitleKey: "tabAnimationDesc"; field: "isAnimateToPage" }
        SettingDivider {}
        SwitchItem { objectName: "OpenLogsItem"; titleKey: "logcat"; subtitleKey: "logcatDesc"; field: "openLogs" }
        SettingDivider {}
        SwitchItem { objectName: "CloseConnectionsItem"; titleKey: "autoCloseConnections"; subtitleKey: "autoCloseConnectionsDesc"; field: "closeConnections" }
        SettingDivider {}
        SwitchItem { objectName: "UsageItem"; titleKey: "onlyStatisticsProxy"; subtitleKey: "onlyStatisticsProxyDesc"; field: "onlyStatisticsProxy" }
        SettingDivider {}
        SwitchItem { objectName: "AutoCheckUpdateItem"; titleKey: "autoCheckUpdate"; subtitleKey: "autoCheckUpdateDesc"; field: "autoCheckUpdate" }
    }
}
