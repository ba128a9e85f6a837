import QtQuick
import Quenzit

// The basic configuration screen: fourteen rows, each bound to one field and writing only it; while
// the external controller is on, its address and secret under its row. Dialogs open on `host`
// (the window by default); `userAgents` is the remote user-agent list.
BaseScaffold {
    id: root
    objectName: "configView"

    title: L10n.tr.text("basicConfig")

    property QtObject registry: null
    property var host: null
    property var userAgents: ConfigRules.remoteUserAgents()
    readonly property alias list: list

    readonly property url portDialog: Qt.resolvedUrl("PortDialog.qml")

    // Opens the port dialog and waits until it closes; the dialog writes the ports itself.
    function handleShowPortDialog() {
        const target = ContextShortcuts.dialogHost(root, root.host)
        if (!target || typeof target.showCommonDialog !== "function")
            return Promise.resolve(null)
        return target.showCommonDialog(portDialog, { registry: root.registry, host: target })
    }

    component Field: SettingField { registry: root.registry }

    Field { id: logLevel; field: "patchClashConfigProvider.logLevel" }
    Field { id: globalUa; field: "patchClashConfigProvider.globalUa" }
    Field { id: keepAlive; field: "patchClashConfigProvider.keepAliveInterval" }
    Field { id: testUrl; field: "appSettingProvider.testUrl" }
    Field { id: mixedPort; field: "patchClashConfigProvider.mixedPort" }
    Field { id: hosts; field: "patchClashConfigProvider.hosts" }
    Field { id: ipv6; field: "patchClashConfigProvider.ipv6" }
    Field { id: allowLan; field: "patchClashConfigProvider.allowLan" }
    Field { id: unifiedDelay; field: "patchClashConfigProvider.unifiedDelay" }
    Field { id: appendSystemDns; field: "networkSettingProvider.appendSystemDns" }
    Field { id: findProcess; field: "patchClashConfigProvider.findProcessMode" }
    Field { id: tcpConcurrent; field: "patchClashConfigProvider.tcpConcurrent" }
    Field { id: geodataLoader; field: "patchClashConfigProvider.geodataLoader" }
    Field { id: externalController; field: "patchClashConfigProvider.externalController" }

    component Icon: CommonIcon { size: 24; color: Theme.onSurfaceVariant }

    GeneratedListView {
        id: list
        anchors.fill: parent

        ListItem {
            objectName: "LogLevelItem"
            host: root.host
            title: L10n.tr.text("logLevel")
            subtitle: logLevel.value ?? ""
            leading: Component { Icon { name: "info_outline" } }
            delegate: OptionsRowDelegate {
                title: L10n.tr.text("logLevel")
                options: ConfigRules.logLevels()
                value: logLevel.value
                onChanged: value => { if (value !== null && value !== undefined) logLevel.write(value) }
            }
        }
        SettingDivider {}
        ListItem {
            id: uaRow
            objectName: "UaItem"
            host: root.host
            readonly property var choices: ConfigRules.userAgentOptions(root.userAgents, L10n.tr.text("defaultText"))
            title: "UA"
            subtitle: ConfigRules.userAgentSubtitle(root.userAgents, globalUa.value ?? null, L10n.tr.text("defaultText"))
            leading: Component { Icon { name: "computer" } }
            // The default option travels as "" (no user agent is empty text); a dismissal (null)
            // counts as choosing it, and both clear the value.
            delegate: OptionsRowDelegate {
                title: "UA"
                options: uaRow.choices.map(choice => choice.value ?? "")
                value: globalUa.value ?? ""
                textBuilder: option => {
                    const found = uaRow.choices.find(choice => (choice.value ?? "") === option)
                    return found ? found.text : String(option)
                }
                onChanged: value => globalUa.write(value ? value : null)
            }
        }
        SettingDivider {}
        ListItem {
            objectName: "KeepAliveIntervalItem"
            host: root.host
            title: L10n.tr.text("keepAliveIntervalDesc")
            subtitle: String(keepAlive.value) + " " + L10n.tr.text("seconds")
            leading: Component { Icon { name: "timer" } }
            delegate: InputRowDelegate {
                title: L10n.tr.text("keepAliveIntervalDesc")
                value: String(keepAlive.value)
                suffixText: L10n.tr.text("seconds")
                resetValue: ConfigRules.keepAliveIntervalReset
                validator: text => L10n.tr.message(ConfigRules.keepAliveMessage(text))
                onChanged: value => {
                    if (value === null || value === undefined)
                        return
                    const number = ConfigRules.wholeNumber(value)
                    if (number !== null)
                        keepAlive.write(number)
                }
            }
        }
        SettingDivider {}
        ListItem {
            objectName: "TestUrlItem"
            host: root.host
            title: L10n.tr.text("testUrl")
            subtitle: testUrl.value ?? ""
            leading: Component { Icon { name: "timeline" } }
            delegate: InputRowDelegate {
                title: L10n.tr.text("testUrl")
                value: testUrl.value ?? ""
                resetValue: ConfigRules.defaultTestUrl
                validator: text => L10n.tr.message(ConfigRules.testUrlMessage(text))
                onChanged: value => { if (value !== null && value !== undefined) testUrl.write(String(value)) }
            }
        }
        SettingDivider {}
        ListItem {
            objectName: "PortItem"
            host: root.host
            title: L10n.tr.text("port")
            subtitle: String(mixedPort.value)
            leading: Component { Icon { name: "adjust" } }
            onTap: () => root.handleShowPortDialog()
        }
        SettingDivider {}
        ListItem {
            objectName: "HostsItem"
            host: root.host
            title: "Hosts"
            subtitle: L10n.tr.text("hostsDesc")
            leading: Component { Icon { name: "view_list" } }
            delegate: OpenRowDelegate {
                page: Component {
                    MapInputPage {
                        title: "Hosts"
                        items: hosts.value ?? []
                    }
                }
                onChanged: value => { if (value !== null && value !== undefined) hosts.write(value) }
            }
        }
        SettingDivider {}
        ListItem {
            objectName: "Ipv6Item"
            host: root.host
            title: "IPv6"
            subtitle: L10n.tr.text("ipv6Desc")
            leading: Component { Icon { name: "water" } }
            delegate: SwitchRowDelegate { value: ipv6.value === true; onChanged: value => ipv6.write(value) }
        }
        SettingDivider {}
        ListItem {
            objectName: "AllowLanItem"
            host: root.host
            title: L10n.tr.text("allowLan")
            subtitle: L10n.tr.text("allowLanDesc")
            leading: Component { Icon { name: "device_hub" } }
            delegate: SwitchRowDelegate { value: allowLan.value === true; onChanged: value => allowLan.write(value) }
        }
        SettingDivider {}
        ListItem {
            objectName: "UnifiedDelayItem"
            host: root.host
            title: L10n.tr.text("unifiedDelay")
            subtitle: L10n.tr.text("unifiedDelayDesc")
            leading: Component { Icon { name: "compress" } }
            delegate: SwitchRowDelegate { value: unifiedDelay.value === true; onChanged: value => unifiedDelay.write(value) }
        }
        SettingDivider {}
        ListItem {
            objectName: "AppendSystemDNSItem"
            host: root.host
            title: L10n.tr.text("appendSystemDns")
            subtitle: L10n.tr.text("appendSystemDnsTip")
            leading: Component { Icon { name: "dns" } }
            delegate: SwitchRowDelegate { value: appendSystemDns.value === true; onChanged: value => appendSystemDns.write(value) }
        }
        SettingDivider {}
        ListItem {
            objectName: "FindProcessItem"
            host: root.host
            title: L10n.tr.text("findProcessMode")
            subtitle: L10n.tr.text("findProcessModeDesc")
            leading: Component { Icon { name: "polymer" } }
            delegate: SwitchRowDelegate {
                value: ConfigRules.switchOn("findProcessMode", findProcess.value)
                onChanged: value => findProcess.write(ConfigRules.switchMember("findProcessMode", value))
            }
        }
        SettingDivider {}
        ListItem {
            objectName: "TcpConcurrentItem"
            host: root.host
            title: L10n.tr.text("tcpConcurrent")
            subtitle: L10n.tr.text("tcpConcurrentDesc")
            leading: Component { Icon { name: "double_arrow" } }
            delegate: SwitchRowDelegate { value: tcpConcurrent.value === true; onChanged: value => tcpConcurrent.write(value) }
        }
        SettingDivider {}
        ListItem {
            objectName: "GeodataLoaderItem"
            host: root.host
            title: L10n.tr.text("geodataLoader")
            subtitle: L10n.tr.text("geodataLoaderDesc")
            leading: Component { Icon { name: "memory" } }
            delegate: SwitchRowDelegate {
                value: ConfigRules.switchOn("geodataLoader", geodataLoader.value)
                onChanged: value => geodataLoader.write(ConfigRules.switchMember("geodataLoader", value))
            }
        }
        SettingDivider {}
        ListItem {
            objectName: "ExternalControllerItem"
            host: root.host
            title: L10n.tr.text("externalController")
            subtitle: L10n.tr.text("externalControllerDesc")
            leading: Component { Icon { name: "api" } }
            delegate: SwitchRowDelegate {
                value: ConfigRules.switchOn("externalController", externalController.value)
                onChanged: value => externalController.write(ConfigRules.switchMember("externalController", value))
            }
        }
        ExternalControllerDetails {
            registry: root.registry
            shown: ConfigRules.switchOn("externalController", externalController.value)
        }
    }
}
