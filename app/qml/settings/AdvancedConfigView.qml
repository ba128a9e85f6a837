import QtQuick
import Quenzit

// The advanced configuration screen: five rows, each opening a further settings page. `pages`
// maps a row's name (network, onDemand, dns, addedRules, script) to the page it opens; a row
// whose page is not there yet opens nothing.
BaseScaffold {
    id: root

    title: L10n.tr.text("advancedConfig")

    property var host: null
    property var pages: ({})
    readonly property alias list: list

    component Icon: CommonIcon { size: 24; color: Theme.onSurfaceVariant }

    GeneratedListView {
        id: list
        anchors.fill: parent

        ListItem {
            objectName: "network"
            host: root.host
            title: L10n.tr.text("network")
            subtitle: L10n.tr.text("networkDesc")
            leading: Component { Icon { name: "vpn_key" } }
            delegate: OpenRowDelegate { page: root.pages.network ?? null }
        }
        SettingDivider {}
        ListItem {
            objectName: "onDemand"
            host: root.host
            title: L10n.tr.text("onDemand")
            subtitle: L10n.tr.text("onDemandDesc")
            leading: Component { Icon { name: "ssid_chart"; font.weight: Font.Bold } }
            delegate: OpenRowDelegate { page: root.pages.onDemand ?? null }
        }
        SettingDivider {}
        ListItem {
            objectName: "dns"
            host: root.host
            title: "DNS"
            subtitle: L10n.tr.text("dnsDesc")
            leading: Component { Icon { name: "dns" } }
            delegate: OpenRowDelegate { page: root.pages.dns ?? null }
        }
        SettingDivider {}
        ListItem {
            objectName: "addedRules"
            host: root.host
            title: L10n.tr.text("addedRules")
            subtitle: L10n.tr.text("controlGlobalAddedRules")
            leading: Component { Icon { name: "library_books" } }
            delegate: OpenRowDelegate { page: root.pages.addedRules ?? null }
        }
        SettingDivider {}
        ListItem {
            objectName: "script"
            host: root.host
            title: L10n.tr.text("script")
            subtitle: L10n.tr.text("overrideScript")
            leading: Component { Icon { name: "rocket"; font.weight: Font.Bold } }
            delegate: OpenRowDelegate { page: root.pages.script ?? null }
        }
    }
}
