import QtQuick
import QtTest
import Quenzit
import QuenzitNetworkDnsFixture
import "../press.js" as Press

TestCase {
    id: testCase
    name: "NetworkDnsScreens"
    width: 800
    height: 3000
    when: windowShown
    visible: true

    Component { id: hostComponent; DialogHost { anchors.fill: parent; z: 10 } }
    Component { id: networkPage; NetworkView { width: 800; height: 3000 } }
    Component { id: dnsPage; DnsView { width: 800; height: 3000 } }

    property var host: null

    function init() {
        NetworkDnsFixture.restart()
        L10n.localeSetting = "en"
        host = createTemporaryObject(hostComponent, testCase)
    }

    function open(component) {
        const page = createTemporaryObject(component, testCase, { holders: NetworkDnsFixture.holders, host: host })
        waitForRendering(page)
        return page
    }

    function row(page, name) {
        const found = findChild(page, name)
        verify(found, name)
        return found
    }

    function tapRow(item) {
        Press.press(testCase, item, { x: 40 })
    }

    function waitDialog() {
        tryVerify(() => host.topDialog !== null)
        waitForRendering(host)
        return host.topDialog
    }

    function test_network_screen_lists_two_sections_of_two_rows_and_no_vpn_row() {
        const page = open(networkPage)
        compare(page.title, "Network")
        compare(page.actions.length, 0)
        const system = row(page, "systemSection")
        const options = row(page, "optionsSection")
        compare(system.title, "System")
        compare(options.title, "Options")
        compare(system.rows.length, 2)
        compare(options.rows.length, 2)
        compare([system.rows[0].objectName, system.rows[1].objectName, options.rows[0].objectName,
                 options.rows[1].objectName], ["SystemProxyItem", "BypassDomainItem", "TUNItem", "TunStackItem"])
        compare(findChild(page, "VPNItem"), null)
        compare(findChild(page, "VpnSystemProxyItem"), null)
        for (const each of Array.from(system.rows).concat(Array.from(options.rows)))
            verify(each.enabled && each.visible, each.objectName)
    }

    function test_switches_write_their_own_field_only() {
        const page = open(networkPage)
        const network = JSON.parse(NetworkDnsFixture.network())
        const tun = JSON.parse(NetworkDnsFixture.tun())
        tapRow(row(page, "SystemProxyItem"))
        const afterProxy = JSON.parse(NetworkDnsFixture.network())
        compare(afterProxy.systemProxy, false)
        compare(afterProxy.bypassDomain, network.bypassDomain)
        Press.press(testCase, () => findChild(row(page, "TUNItem"), "rowSwitch"))
        tun.enable = true
        compare(JSON.parse(NetworkDnsFixture.tun()), tun)
    }

    function test_stack_dialog_writes_the_choice_and_a_dismissal_nothing() {
        const page = open(networkPage)
        const stackRow = row(page, "TunStackItem")
        compare(stackRow.subtitle, "mixed")
        const tun = JSON.parse(NetworkDnsFixture.tun())

        tapRow(stackRow)
        let dialog = waitDialog()
        compare(dialog.title, "Stack mode")
        compare(Array.from(dialog.options), ["gvisor", "system", "mixed"])
        host.dismissTop() // as a tap outside
        tryVerify(() => host.topDialog === null)
        compare(JSON.parse(NetworkDnsFixture.tun()), tun)

        tapRow(stackRow)
        dialog = waitDialog()
        const gvisor = findChild(dialog, "option0")
        gvisor.tap(null)
        tryCompare(stackRow, "subtitle", "gvisor")
        tun.stack = "gvisor"
        compare(JSON.parse(NetworkDnsFixture.tun()), tun)
    }

    function test_changes_made_elsewhere_show_in_the_open_rows() {
        const page = open(networkPage)
        const tunSwitch = findChild(row(page, "TUNItem"), "rowSwitch")
        compare(tunSwitch.value, false)
        NetworkDnsFixture.toggleTunElsewhere()
        tryCompare(tunSwitch, "value", true)
        NetworkDnsFixture.toggleSystemProxyElsewhere()
        tryCompare(findChild(row(page, "SystemProxyItem"), "rowSwitch"), "value", false)
    }

    function test_bypass_editor_result_replaces_the_list_in_page_order() {
        const page = open(networkPage)
        const bypass = row(page, "BypassDomainItem")
        const opened = bypass.entries
        verify(opened.length > 3)
        // Two deleted, one moved to the front.
        const edited = [opened[3], opened[0]].concat(opened.slice(4))
        verify(bypass.apply(edited))
        compare(JSON.parse(NetworkDnsFixture.network()).bypassDomain, edited)
        const writes = NetworkDnsFixture.networkWrites
        bypass.apply(edited.slice())
        bypass.apply(null)
        compare(NetworkDnsFixture.networkWrites, writes, "unchanged or closed without a result: nothing stored")
    }

    function test_override_and_status_change_one_value_and_leave_every_row_editable() {
        const page = open(dnsPage)
        compare(page.title, "DNS")
        const dns = NetworkDnsFixture.dns()
        tapRow(row(page, "OverrideItem"))
        verify(NetworkDnsFixture.overrideDns())
        tapRow(row(page, "OverrideItem"))
        verify(!NetworkDnsFixture.overrideDns())
        compare(NetworkDnsFixture.dns(), dns)

        tapRow(row(page, "StatusItem"))
        const expected = JSON.parse(dns)
        expected.enable = false
        compare(JSON.parse(NetworkDnsFixture.dns()), expected)
        for (const name of ["ListenItem", "DnsModeItem", "GeoipItem", "DomainItem", "NameserverPolicyItem"])
            verify(row(page, name).enabled, name)
    }

    function test_listen_dialog_stores_only_changes_as_typed() {
        const page = open(dnsPage)
        const listen = row(page, "ListenItem")
        compare(listen.subtitle, "0.0.0.0:1053")
        const writes = NetworkDnsFixture.patchWrites

        tapRow(listen)
        let dialog = waitDialog()
        compare(dialog.title, "Listen")
        verify(findChild(dialog, "cancelButton"), "no reset value: Cancel and Submit")
        findChild(dialog, "submitButton").clicked()
        tryVerify(() => host.topDialog === null)
        compare(NetworkDnsFixture.patchWrites, writes, "the current address stores nothing")

        tapRow(listen)
        dialog = waitDialog()
        dialog.field.text = "   "
        dialog.submit()
        tryVerify(() => host.topDialog === null)
        // The row writes when the dialog's result arrives, after it has closed.
        tryVerify(() => JSON.parse(NetworkDnsFixture.dns()).listen === "   ")
        compare(NetworkDnsFixture.patchWrites, writes + 1, "only the blank address was stored")
        compare(listen.subtitle, "   ")
    }

    function test_cleared_fake_ip_range_names_the_row_and_keeps_the_dialog_open() {
        const page = open(dnsPage)
        const range = row(page, "FakeIpRangeItem")
        tapRow(range)
        const dialog = waitDialog()
        dialog.field.text = ""
        findChild(dialog, "submitButton").clicked()
        compare(findChild(dialog, "errorText").text, "Fakeip range cannot be empty")
        compare(host.topDialog, dialog)
        compare(JSON.parse(NetworkDnsFixture.dns())["fake-ip-range"], "198.18.0.1/16")
    }

    function test_dns_mode_dialog_offers_four_modes_and_shows_the_choice() {
        const page = open(dnsPage)
        const mode = row(page, "DnsModeItem")
        compare(mode.subtitle, "fakeIp")
        tapRow(mode)
        const dialog = waitDialog()
        compare(dialog.title, "DNS mode")
        compare(Array.from(dialog.options), ["normal", "fakeIp", "redirHost", "hosts"])
        compare(dialog.value, "fakeIp")
        const redir = findChild(dialog, "option2")
        redir.tap(null)
        tryCompare(mode, "subtitle", "redirHost")
        compare(JSON.parse(NetworkDnsFixture.dns())["enhanced-mode"], "redir-host")
    }

    function test_list_and_policy_editors_store_in_page_order() {
        const page = open(dnsPage)
        const filter = row(page, "FakeIpFilterItem")
        compare(filter.pageTitle, "Fakeip filter")
        const edited = ["b.example", filter.entries[0], "c.example"]
        verify(filter.apply(edited))
        compare(JSON.parse(NetworkDnsFixture.dns())["fake-ip-filter"], edited)

        const policy = row(page, "NameserverPolicyItem")
        const entries = policy.entries
        compare(entries.length, 3)
        const writes = NetworkDnsFixture.patchWrites
        policy.apply(entries.slice().reverse())
        compare(NetworkDnsFixture.patchWrites, writes, "a reorder alone is not stored")
        const changed = [{ key: "z.example", value: "1.1.1.1, 2.2.2.2" }].concat(entries.slice(1))
        verify(policy.apply(changed))
        compare(Object.keys(JSON.parse(NetworkDnsFixture.dns())["nameserver-policy"]),
                changed.map(e => e.key))
        compare(row(page, "GeositeItem").pageTitle, "Geosite")
    }

    function test_reset_asks_first_and_restores_the_default_section() {
        const page = open(dnsPage)
        tapRow(row(page, "OverrideItem"))
        row(page, "GeoipCodeItem").settingField.write("US")
        row(page, "StatusItem").settingField.write(false)
        const changed = NetworkDnsFixture.dns()

        const resetAction = findChild(page, "resetAction")
        Press.press(testCase, resetAction)
        let dialog = waitDialog()
        compare(dialog.title, "Reset")
        compare(findChild(dialog, "messageText").text, "Make sure to reset")
        findChild(dialog, "cancelButton").clicked()
        tryVerify(() => host.topDialog === null)
        compare(NetworkDnsFixture.dns(), changed)

        Press.press(testCase, resetAction)
        waitDialog()
        host.dismissTop()
        tryVerify(() => host.topDialog === null)
        compare(NetworkDnsFixture.dns(), changed)

        Press.press(testCase, resetAction)
        dialog = waitDialog()
        findChild(dialog, "confirmButton").clicked()
        tryVerify(() => host.topDialog === null)
        tryVerify(() => NetworkDnsFixture.dns() === NetworkDnsFixture.defaultDns())
        compare(row(page, "GeoipCodeItem").subtitle, "CN")
        compare(findChild(row(page, "StatusItem"), "rowSwitch").value, true)
        verify(NetworkDnsFixture.overrideDns(), "the override switch keeps its position")

        const writes = NetworkDnsFixture.patchWrites
        Press.press(testCase, resetAction)
        dialog = waitDialog()
        findChild(dialog, "confirmButton").clicked()
        tryVerify(() => host.topDialog === null)
        // A later change arrives after the reset's answer: one write in all, the reset's none.
        tapRow(row(page, "StatusItem"))
        compare(NetworkDnsFixture.patchWrites, writes + 1, "a default section stores nothing")
    }
}
