import QtQuick
import Quenzit

// The developer screen: the developer-mode switch (its only writer; switching it off leaves this
// page open) and the tools: a status-message test, a log flood, clearing all data after a
// confirmation and pruning orphaned files; while the global state has not been initialised also
// a kernel crash test. Dialogs open on `host` (the window by default); `registry` stands in for
// Holders, `actions` for the tools (clearData, pruneCache, crash, logsTest) where a test brings
// its own.
BaseScaffold {
    id: root
    objectName: "developerView"

    title: L10n.tr.text("developerMode")

    property QtObject registry: null
    property var host: null
    property var actions: developer
    property bool crashTestOffered: developer.crashTestOffered
    readonly property alias list: list

    DeveloperState {
        id: developer
        registry: SettingsRegistry.resolve(root.registry)
    }
    SettingField { id: developerMode; registry: root.registry; field: "appSettingProvider.developerMode" }

    function _confirm(message) {
        const target = ContextShortcuts.dialogHost(root, root.host)
        if (!target || typeof target.showMessage !== "function")
            return Promise.resolve(false)
        return target.showMessage(message)
    }

    function handleClearData() {
        return _confirm(L10n.tr.text("confirmClearAllData")).then(answer => {
            if (answer === true)
                root.actions.clearData()
            return answer === true
        })
    }

    function handleCrashTest() {
        return _confirm(L10n.tr.text("confirmForceCrashCore")).then(answer => {
            if (answer === true)
                root.actions.crash()
            return answer === true
        })
    }

    CommonFlickable {
        id: list
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 16
        clip: true

        Column {
            id: column
            x: 16
            width: list.width - 32
            topPadding: 16
            spacing: 8

            CommonCard {
                width: parent.width
                height: modeRow.implicitHeight
                type: "filled"
                ListItem {
                    id: modeRow
                    objectName: "developerModeItem"
                    width: parent.width
                    host: root.host
                    title: L10n.tr.text("developerMode")
                    delegate: SwitchRowDelegate {
                        value: developerMode.value === true
                        onChanged: value => developerMode.write(value)
                    }
                }
            }

            GeneratedSectionV2 {
                width: parent.width
                title: L10n.tr.text("options")

                ListItem {
                    objectName: "messageTestItem"
                    host: root.host
                    title: L10n.tr.text("messageTest")
                    onTap: () => ContextShortcuts.showNotifier(root, L10n.tr.text("messageTestTip"))
                }
                ListItem {
                    objectName: "logsTestItem"
                    host: root.host
                    title: L10n.tr.text("logsTest")
                    onTap: () => root.actions.logsTest()
                }
                ListItem {
                    objectName: "clearDataItem"
                    host: root.host
                    title: L10n.tr.text("clearData")
                    onTap: () => root.handleClearData()
                }
                ListItem {
                    objectName: "pruneCacheItem"
                    host: root.host
                    title: L10n.tr.text("pruneCache")
                    onTap: () => root.actions.pruneCache()
                }
            }

            // Not one of the section's rows: a hidden row would still take a card there.
            CommonCard {
                width: parent.width
                height: crashRow.implicitHeight
                visible: root.crashTestOffered
                type: "filled"
                radius: 18
                ListItem {
                    id: crashRow
                    objectName: "crashTestItem"
                    width: parent.width
                    host: root.host
                    title: L10n.tr.text("crashTest")
                    onTap: () => root.handleCrashTest()
                }
            }
        }
    }
}
