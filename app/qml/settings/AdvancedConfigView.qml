import QtQuick
import Quenzit

// The advanced configuration screen: five rows, each opening a further settings page. `pages`
// maps a row's name (network, onDemand, dns, addedRules, script) to the page it opens; a row
// opens its own screen unless `pages` names another.
BaseScaffold {
    id: root
    objectName: "advancedConfigView"

    title: L10n.tr.text("advancedConfig")

    property var host: null
    property var pages: ({})
    readonly property alias list: list

    component Icon: CommonIcon { size: 24; color: Theme.onSurfaceVariant }

    Component { id: networkPage; NetworkView { host: root.host } }
    Component { id: dnsPage; DnsView { host: root.host } }
    Component { id: onDemandPage; OnDemandView { host: root.host } }
    Component { id: addedRulesPage; AddedRulesView { host: root.host } }
    Component { id: scriptsPage; ScriptsView { host: root.host } }

    GeneratedListView {
        id: list
        anchors.fill: parent

        ListItem {
            objectName: "network"
            host: root.host
            title: L10n.tr.text("network")
            subtitle: L10n.tr.text("networkDesc")
            leading: Component { Icon { name: "vpn_key" } }
            delegate: OpenRowDelegate { page: root.pages.network ?? networkPage }
        }
        SettingDivider {}
        ListItem {
            objectName: "onDemand"
            host: root.host
            title: L10n.tr.text("onDemand")
            subtitle: L10n.tr.text("onDemandDesc")
            leading: Component { Icon { name: "ssid_chart"; font.weight: Font.Bold } }
            delegate: OpenRowDelegate { page: root.pages.onDemand ?? onDemandPage }
        }
        SettingDivider {}
        ListItem {
            objectName: "dns"
            host: root.host
            title: "DNS"
            subtitle: L10n.tr.text("dnsDesc")
            leading: Component { Icon { name: "dns" } }
            delegate: OpenRowDelegate { page: root.pages.dns ?? dnsPage }
        }
        SettingDivider {}
        ListItem {
            objectName: "addedRules"
            host: root.host
            title: L10n.tr.text("addedRules")
            subtitle: L10n.tr.text("controlGlobalAddedRules")
            leading: Component { Icon { name: "library_books" } }
            delegate: OpenRowDelegate { page: root.pages.addedRules ?? addedRulesPage }
        }
        SettingDivider {}
        ListItem {
            objectName: "script"
            host: root.host
            title: L10n.tr.text("script")
            subtitle: L10n.tr.text("overrideScript")
            leading: Component { Icon { name: "rocket"; font.weight: Font.Bold } }
            delegate: OpenRowDelegate { page: root.pages.script ?? scriptsPage }
        }
    }
}
