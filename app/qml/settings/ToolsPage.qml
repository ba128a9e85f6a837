import QtQuick
import Quenzit

// The tools page: the "More" entries of the navigation, the eight settings rows and, while
// developer mode is on, the developer row. The settings screens are opened by address (`pages`),
// so a page that is not there yet leaves its row without an action. `registry` stands in for
// Holders where a test or the gallery brings its own.
CommonScaffold {
    id: root
    objectName: "toolsPage"

    title: L10n.tr.text("tools")

    property QtObject registry: null
    property var host: null
    readonly property QtObject _holders: registry ? registry : Holders
    readonly property QtObject _more: _holders.bind("moreToolsSelectorStateProvider")
    property var moreItems: _more && _more.value ? _more.value.navigationItems : []
    readonly property alias list: list
    // The page's actions (loopback tool, diagnostic export and clearing); tests bring their own.
    property QtObject actions: ToolsController {}

    // The settings screens, by address.
    property var pages: ({
        developer: Qt.resolvedUrl("DeveloperView.qml"),
        network: Qt.resolvedUrl("NetworkView.qml"),
        onDemand: Qt.resolvedUrl("OnDemandView.qml"),
        dns: Qt.resolvedUrl("DnsView.qml"),
        addedRules: Qt.resolvedUrl("AddedRulesView.qml"),
        script: Qt.resolvedUrl("ScriptsView.qml")
    })

    // The page at an address as a component; null while the file is not there.
    function pageComponent(url) {
        return url && ToolsRules.pageExists(url) ? Qt.createComponent(url) : null
    }

    readonly property var _advancedPages: ({
        network: pageComponent(pages.network),
        onDemand: pageComponent(pages.onDemand),
        dns: pageComponent(pages.dns),
        addedRules: pageComponent(pages.addedRules),
        script: pageComponent(pages.script)
    })

    SettingField { id: locale; registry: root.registry; field: "appSettingProvider.locale" }
    SettingField { id: developerMode; registry: root.registry; field: "appSettingProvider.developerMode" }
    readonly property bool _developerMode: developerMode.value === true

    // The diagnostic sheet closes with the chosen action's name; the action starts after it.
    function showDiagnosticActions() {
        return Sheets.showModalBottomSheet(root, diagnosticSheet).then(action => {
            if (action === "export")
                root.actions.exportDiagnosticLog()
            else if (action === "clear")
                root.actions.clearDiagnosticLog()
        })
    }

    Component {
        id: diagnosticSheet
        Column {
            id: sheet
            objectName: "diagnosticSheet"
            width: parent ? parent.width : 360
            topPadding: 8
            bottomPadding: 16
            ListItem {
                objectName: "exportDiagnosticLog"
                width: sheet.width
                title: "导出诊断日志"
                leading: Component { CommonIcon { name: "upload" } }
                onTap: () => ContextShortcuts.safeNestedPop(sheet, "export")
            }
            ListItem {
                objectName: "clearDiagnosticLog"
                width: sheet.width
                title: "清理诊断日志"
                leading: Component { CommonIcon { name: "delete" } }
                onTap: () => ContextShortcuts.safeNestedPop(sheet, "clear")
            }
        }
    }

    Component { id: configPage; ConfigView { registry: root.registry; host: root.host } }
    Component { id: advancedConfigPage; AdvancedConfigView { host: root.host; pages: root._advancedPages } }
    Component { id: themePage; ThemeView { registry: root.registry; host: root.host } }
    Component { id: hotKeyPage; HotKeyView { registry: root.registry; host: root.host } }
    Component { id: applicationPage; ApplicationSettingView { registry: root.registry; host: root.host } }

    component Icon: CommonIcon { size: 24; color: Theme.onSurfaceVariant }

    // Opened from the account's user centre, the page keeps the account screens' ground.
    Rectangle {
        objectName: "pageGround"
        anchors.fill: parent
        color: AppColors.pageBg
    }

    GeneratedListView {
        id: list
        objectName: "toolsList"
        anchors.fill: parent

        Component.onCompleted: Qt.callLater(() => {
            list.contentY = Math.max(list.originY, Math.min(PageStorage.read("tools", list.originY),
                                                            list.originY + Math.max(0, list.contentHeight - list.height)))
        })
        onMovementEnded: PageStorage.write("tools", contentY)
        onFlickEnded: PageStorage.write("tools", contentY)

        // "More": the navigation entries that the navigation bar does not show here.
        Column {
            id: moreSection
            objectName: "moreSection"
            readonly property var items: root.moreItems || []
            ListHeader {
                objectName: "moreHeader"
                visible: moreSection.items.length > 0
                width: moreSection.width
                height: visible ? implicitHeight : 0
                title: L10n.tr.text("more")
            }
            Repeater {
                model: moreSection.items
                Column {
                    id: moreEntry
                    required property var modelData
                    required property int index
                    width: moreSection.width
                    ListItem {
                        objectName: "more_" + moreEntry.modelData.label
                        width: moreEntry.width
                        host: root.host
                        title: L10n.tr.byName(moreEntry.modelData.label)
                        subtitle: moreEntry.modelData.description ? L10n.tr.byName(moreEntry.modelData.description) : ""
                        leading: Component { Icon { name: moreEntry.modelData.icon } }
                        delegate: OpenRowDelegate {
                            page: moreEntry.modelData.page ? root.pageComponent(moreEntry.modelData.page.source) : null
                        }
                    }
                    SettingDivider { visible: moreEntry.index < moreSection.items.length - 1 }
                }
            }
        }

        GeneratedSection {
            objectName: "settingsSection"
            title: L10n.tr.text("settings")

            ListItem {
                id: localeItem
                objectName: "LocaleItem"
                host: root.host
                title: L10n.tr.text("language")
                subtitle: locale.value ? L10n.tr.byName(locale.value) : L10n.tr.text("defaultText")
                leading: Component { Icon { name: "language" } }
                // A dismissal hands null over, which stores no language, as "Default" does.
                delegate: OptionsRowDelegate {
                    title: L10n.tr.text("language")
                    options: ToolsRules.localeOptions()
                    value: ToolsRules.currentLocale(locale.value ?? null)
                    textBuilder: option => L10n.tr.byName(ToolsRules.localeKey(option))
                    onChanged: value => locale.write(ToolsRules.storedLocale(value ?? null))
                }
            }
            SettingDivider {}
            ListItem {
                objectName: "ThemeItem"
                host: root.host
                title: L10n.tr.text("theme")
                subtitle: L10n.tr.text("themeDesc")
                leading: Component { Icon { name: "style" } }
                delegate: OpenRowDelegate { page: themePage }
            }
            SettingDivider {}
            ListItem {
                objectName: "HotkeyItem"
                host: root.host
                title: L10n.tr.text("hotkeyManagement")
                subtitle: L10n.tr.text("hotkeyManagementDesc")
                leading: Component { Icon { name: "keyboard" } }
                delegate: OpenRowDelegate { page: hotKeyPage }
            }
            SettingDivider {}
            ListItem {
                objectName: "LoopbackItem"
                host: root.host
                title: L10n.tr.text("loopback")
                subtitle: L10n.tr.text("loopbackDesc")
                leading: Component { Icon { name: "lock" } }
                onTap: () => root.actions.openLoopback()
            }
            SettingDivider {}
            ListItem {
                objectName: "DiagnosticLogItem"
                host: root.host
                title: "诊断日志"
                subtitle: "导出或清理加密诊断日志"
                leading: Component { Icon { name: "find_in_page" } }
                onTap: () => root.showDiagnosticActions()
            }
            SettingDivider {}
            ListItem {
                objectName: "ConfigItem"
                host: root.host
                title: L10n.tr.text("basicConfig")
                subtitle: L10n.tr.text("basicConfigDesc")
                leading: Component { Icon { name: "edit" } }
                delegate: OpenRowDelegate { page: configPage }
            }
            SettingDivider {}
            ListItem {
                objectName: "AdvancedConfigItem"
                host: root.host
                title: L10n.tr.text("advancedConfig")
                subtitle: L10n.tr.text("advancedConfigDesc")
                leading: Component { Icon { name: "build" } }
                delegate: OpenRowDelegate { page: advancedConfigPage }
            }
            SettingDivider {}
            ListItem {
                objectName: "SettingItem"
                host: root.host
                title: L10n.tr.text("application")
                subtitle: L10n.tr.text("applicationDesc")
                leading: Component { Icon { name: "settings" } }
                delegate: OpenRowDelegate { page: applicationPage }
            }
        }

        GeneratedSection {
            objectName: "otherSection"
            title: L10n.tr.text("other")
            rows: root._developerMode ? [root.developerItem] : []
        }
    }

    property ListItem developerItem: ListItem {
        objectName: "DeveloperItem"
        host: root.host
        title: L10n.tr.text("developerMode")
        leading: Component { Icon { name: "developer_board" } }
        delegate: OpenRowDelegate { page: root.pageComponent(root.pages.developer) }
    }
}
