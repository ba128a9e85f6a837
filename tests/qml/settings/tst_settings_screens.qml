import QtQuick
import QtTest
import Quenzit
import "../press.js" as Press

TestCase {
    id: testCase
    name: "SettingsScreens"
    width: 800
    height: 800
    visible: true
    when: windowShown

    Component { id: hostComponent; DialogHost { anchors.fill: parent; z: 10 } }
    Component { id: configComponent; ConfigView { anchors.fill: parent } }
    Component { id: advancedComponent; AdvancedConfigView { anchors.fill: parent } }
    Component { id: fieldComponent; SettingField {} }

    property var host: null

    function init() {
        SettingsFixture.reset()
        host = createTemporaryObject(hostComponent, testCase)
    }

    function field(name) {
        return createTemporaryObject(fieldComponent, testCase, { registry: SettingsFixture.registry, field: name })
    }

    function makeConfig(userAgents) {
        const view = createTemporaryObject(configComponent, testCase, {
            registry: SettingsFixture.registry, host: host, userAgents: userAgents || [] })
        waitForRendering(view)
        return view
    }

    function row(view, name) {
        const found = findChild(view, name)
        verify(found, name)
        return found
    }

    function tapRow(view, name) {
        row(view, name).tap(null)
        tryVerify(() => host.topDialog !== null)
        return host.topDialog
    }

    function typeInto(item, text) {
        item.forceActiveFocus()
        item.clear()
        if (text.length === 0)
            item.textEdited()
        for (const c of text)
            keyClick(c)
    }

    function rowsOf(view) {
        const rows = []
        for (let i = 0; i < view.list.rows.length; ++i) {
            if (view.list.rows[i].objectName.length > 0)
                rows.push(view.list.rows[i])
        }
        return rows
    }

    function errorOf(dialog) {
        const error = findChild(dialog, "errorText")
        return error && error.visible ? error.text : ""
    }

    function test_basic_screen_lists_fourteen_rows_in_order() {
        const view = makeConfig()
        const names = ["LogLevelItem", "UaItem", "KeepAliveIntervalItem", "TestUrlItem", "PortItem",
            "HostsItem", "Ipv6Item", "AllowLanItem", "UnifiedDelayItem", "AppendSystemDNSItem",
            "FindProcessItem", "TcpConcurrentItem", "GeodataLoaderItem", "ExternalControllerItem"]
        const rows = rowsOf(view)
        compare(rows.map(item => item.objectName), names)
        compare(view.title, "Basic configuration")
        compare(row(view, "PortItem").subtitle, "7890")
        compare(row(view, "KeepAliveIntervalItem").subtitle, "30 Seconds")
    }

    function test_keep_alive_messages_storing_and_reset() {
        const view = makeConfig()
        const stored = field("patchClashConfigProvider.keepAliveInterval")
        const cases = [
            { text: "abc", error: "Interval must be a number" },
            { text: "", error: "Interval cannot be empty" },
        ]
        let dialog = tapRow(view, "KeepAliveIntervalItem")
        verify(findChild(dialog, "cancelButton"), "at 30 there is nothing to reset")
        for (const c of cases) {
            typeInto(dialog.field, c.text)
            compare(errorOf(dialog), c.error, c.text)
        }
        for (const value of ["0", "-5"]) {
            if (!dialog)
                dialog = tapRow(view, "KeepAliveIntervalItem")
            typeInto(dialog.field, value)
            keyClick(Qt.Key_Return)
            tryCompare(stored, "value", Number(value))
            tryVerify(() => host.topDialog === null)
            dialog = null
        }
        dialog = tapRow(view, "KeepAliveIntervalItem")
        const reset = findChild(dialog, "resetButton")
        verify(reset, "away from 30 Reset is offered")
        Press.press(testCase, reset)
        tryCompare(stored, "value", 30)
    }

    function test_test_url_keeps_a_trailing_blank_and_refuses_other_schemes() {
        const view = makeConfig()
        const stored = field("appSettingProvider.testUrl")
        const dialog = tapRow(view, "TestUrlItem")
        typeInto(dialog.field, "gopher://example.com")
        compare(errorOf(dialog), "Test url must be a url")
        typeInto(dialog.field, "ftp://example.com/x ")
        compare(errorOf(dialog), "")
        keyClick(Qt.Key_Return)
        tryCompare(stored, "value", "ftp://example.com/x ")
    }

    function test_user_agent_options_subtitle_and_dismissal() {
        const remote = [{ label: "Mobile", value: "mobile/1" }, { label: "Verge", value: "clash-verge/v2.4.2" }]
        const view = makeConfig(remote)
        const ua = field("patchClashConfigProvider.globalUa")
        const uaRow = row(view, "UaItem")
        compare(uaRow.subtitle, "Mobile")
        const texts = uaRow.choices.map(choice => choice.text)
        compare(texts, ["默认：Mobile", "Mobile", "Verge", "ClashforWindows/0.19.23"])

        let dialog = tapRow(view, "UaItem")
        Press.press(testCase, () => findChild(dialog, "option3"))
        tryCompare(ua, "value", "ClashforWindows/0.19.23")
        compare(uaRow.subtitle, "ClashforWindows/0.19.23")

        // Re-choosing the current option keeps it.
        dialog = tapRow(view, "UaItem")
        Press.press(testCase, () => findChild(dialog, "option3"))
        tryVerify(() => host.topDialog === null)
        compare(ua.value, "ClashforWindows/0.19.23")

        // A dismissal clears it.
        tapRow(view, "UaItem")
        host.dismissTop()
        tryVerify(() => ua.value === null || ua.value === undefined)
        compare(uaRow.subtitle, "Mobile")

        // A dismissed log-level dialog changes nothing.
        const before = SettingsFixture.stores()
        tapRow(view, "LogLevelItem")
        host.dismissTop()
        tryVerify(() => host.topDialog === null)
        compare(SettingsFixture.stores(), before)
    }

    function test_user_agent_without_remote_configuration_reads_default() {
        const view = makeConfig([])
        compare(row(view, "UaItem").subtitle, "Default")
        compare(row(view, "UaItem").choices[0].text, "默认：Default")
    }

    function test_switches_write_members_and_toggle_back_to_an_equal_record() {
        const view = makeConfig()
        const findProcess = field("patchClashConfigProvider.findProcessMode")
        const controller = field("patchClashConfigProvider.externalController")
        row(view, "FindProcessItem").tap(null)
        compare(findProcess.value, "off")
        row(view, "ExternalControllerItem").tap(null)
        compare(controller.value, "open")
        row(view, "FindProcessItem").tap(null)
        row(view, "ExternalControllerItem").tap(null)
        compare(findProcess.value, "always")
        compare(controller.value, "close")
        compare(SettingsFixture.stores(), 4)
    }

    // While the controller is on, its row tells where it listens and the secret it asks for: the
    // one kept for the generated configuration, masked until asked for, copied whole.
    function test_controller_address_and_secret_show_only_while_it_is_on() {
        const view = makeConfig()
        const secret = SettingsFixture.controllerSecret()
        verify(findChild(view, "externalControllerAddress") === null, "nothing while off")
        row(view, "ExternalControllerItem").tap(null)
        tryVerify(() => findChild(view, "externalControllerSecret") !== null)
        compare(findChild(view, "externalControllerAddress").text, "127.0.0.1:9090")
        const shownSecret = findChild(view, "externalControllerSecret")
        // The last rows, scrolled to until the actions lie inside the window: the list learns the
        // details' height a frame after they show.
        const copyButton = findChild(view, "copySecretButton")
        tryVerify(() => {
            view.list.positionViewAtEnd()
            const at = copyButton.mapToItem(testCase, 0, 0)
            return at.y >= 0 && at.y + copyButton.height <= testCase.height
        })
        waitForRendering(view)
        verify(shownSecret.text.length > 0)
        verify(shownSecret.text !== secret && shownSecret.text.indexOf(secret.substring(0, 8)) < 0,
            shownSecret.text)

        Clipboard.setText("")
        Press.press(testCase, copyButton)
        compare(Clipboard.text(), secret)
        Press.press(testCase, () => findChild(view, "revealSecretButton"))
        tryCompare(shownSecret, "text", secret)
        Press.press(testCase, () => findChild(view, "revealSecretButton"))
        verify(shownSecret.text !== secret)

        // Off, it is gone; on again, the secret starts masked.
        Press.press(testCase, () => findChild(view, "revealSecretButton"))
        tryCompare(shownSecret, "text", secret)
        row(view, "ExternalControllerItem").tap(null)
        tryVerify(() => findChild(view, "externalControllerAddress") === null)
        row(view, "ExternalControllerItem").tap(null)
        tryVerify(() => findChild(view, "externalControllerSecret") !== null)
        verify(findChild(view, "externalControllerSecret").text !== secret)
    }

    function test_hosts_unchanged_stores_nothing_and_additions_keep_order() {
        const view = makeConfig()
        const hosts = field("patchClashConfigProvider.hosts")
        const delegate = row(view, "HostsItem").delegate
        delegate.onChanged([])
        compare(SettingsFixture.stores(), 0)
        delegate.onChanged([{ key: "z.lan", value: "10.0.0.2" }, { key: "a.lan", value: "10.0.0.1" }])
        compare(hosts.value.map(entry => entry.key), ["z.lan", "a.lan"])
    }

    // ---- port dialog ----

    function openPorts() {
        const view = makeConfig()
        view.handleShowPortDialog()
        tryVerify(() => host.topDialog !== null)
        const dialog = host.topDialog
        waitForRendering(dialog)
        return dialog
    }

    function storedPorts() {
        return ["mixedPort", "port", "socksPort", "redirPort", "tproxyPort"]
            .map(name => field("patchClashConfigProvider." + name).value)
    }

    function setTexts(dialog, texts) {
        for (let i = 0; i < 5; ++i) {
            if (texts[i] === undefined)
                continue
            if (i > 0)
                dialog.more = true
            typeInto(dialog.fields[i], texts[i])
        }
    }

    function test_port_dialog_data() {
        const portTip = label => label + " must be between 1024 and 49151"
        return [
            { tag: "mixed lower bound", texts: ["1024"], stored: [1024, 0, 0, 0, 0], open: false },
            { tag: "mixed upper bound", texts: ["49151"], stored: [49151, 0, 0, 0, 0], open: false },
            { tag: "mixed below", texts: ["1023"], errors: { 0: portTip("Mixed Port") }, open: true },
            { tag: "mixed above", texts: ["49152"], errors: { 0: portTip("Mixed Port") }, open: true },
            { tag: "mixed zero", texts: ["0"], errors: { 0: portTip("Mixed Port") }, open: true },
            { tag: "further zero", texts: ["7891", "0"], stored: [7891, 0, 0, 0, 0], open: false },
            { tag: "further bounds", texts: [undefined, "1024", "49151"], stored: [7890, 1024, 49151, 0, 0], open: false },
            { tag: "further outside", texts: [undefined, undefined, undefined, "1023"],
              errors: { 3: portTip("Redir Port") }, open: true },
            { tag: "conflict shows on both", texts: [undefined, "7890"],
              errors: { 0: "Please enter a different port", 1: "Please enter a different port" }, open: true },
            { tag: "leading zero conflicts", texts: [undefined, "07890"],
              errors: { 0: "Please enter a different port", 1: "Please enter a different port" }, open: true },
            { tag: "two further zeros", texts: [undefined, "0", "0"], stored: [7890, 0, 0, 0, 0], open: false },
            { tag: "letters", texts: [undefined, "80a"], errors: { 1: "Port must be a number" }, open: true },
            { tag: "unchanged", texts: [], stored: [7890, 0, 0, 0, 0], open: false },
        ]
    }

    function test_port_dialog(data) {
        const dialog = openPorts()
        compare(dialog.more, false)
        setTexts(dialog, data.texts)
        Press.press(testCase, () => findChild(dialog, "submitButton"))
        const errors = data.errors || {}
        for (let i = 0; i < 5; ++i) {
            const error = findChild(dialog, "portError" + i)
            compare(error.visible ? error.text : "", errors[i] || "", "field " + i)
        }
        if (data.open) {
            verify(host.topDialog === dialog)
            compare(SettingsFixture.stores(), 0)
        } else {
            tryVerify(() => host.topDialog === null)
            compare(storedPorts(), data.stored)
        }
        host.dismissTop()
    }

    function test_port_dialog_hidden_failure_expands_and_writes_nothing() {
        const dialog = openPorts()
        setTexts(dialog, [undefined, undefined, "abc"])
        dialog.more = false
        Press.press(testCase, () => findChild(dialog, "submitButton"))
        compare(dialog.more, true)
        compare(findChild(dialog, "portError2").text, "Socks Port must be a number")
        compare(SettingsFixture.stores(), 0)
        // Hiding and showing again keeps the texts.
        Press.press(testCase, () => findChild(dialog, "moreButton"))
        Press.press(testCase, () => findChild(dialog, "moreButton"))
        compare(dialog.fields[2].text, "abc")
        host.dismissTop()
    }

    function test_port_dialog_enter_submits() {
        const dialog = openPorts()
        typeInto(dialog.fields[0], "7999")
        keyClick(Qt.Key_Return)
        tryVerify(() => host.topDialog === null)
        compare(storedPorts(), [7999, 0, 0, 0, 0])
    }

    function test_port_dialog_reset_asks_first() {
        const mixed = field("patchClashConfigProvider.mixedPort")
        const socks = field("patchClashConfigProvider.socksPort")
        mixed.write(8000)
        socks.write(1080)
        const dialog = openPorts()
        compare(dialog.fields[0].text, "8000")
        Press.press(testCase, () => findChild(dialog, "resetButton"))
        tryVerify(() => host.topDialog !== dialog)
        compare(host.topDialog.title, "tip")
        host.dismissTop()
        tryVerify(() => host.topDialog === dialog)
        compare(mixed.value, 8000)

        // The first confirmation may still be leaving; the button is pressed directly.
        findChild(dialog, "resetButton").clicked()
        tryVerify(() => host.topDialog !== dialog)
        Press.press(testCase, () => findChild(host.topDialog, "confirmButton"))
        tryVerify(() => host.topDialog === null)
        compare(storedPorts(), [7890, 0, 0, 0, 0])
    }

    function test_advanced_screen_lists_its_five_rows() {
        const view = createTemporaryObject(advancedComponent, testCase, { host: host })
        compare(view.title, "Advanced configuration")
        const rows = rowsOf(view)
        compare(rows.map(item => item.title), ["Network", "On Demand", "DNS", "Added rules", "Script"])
    }
}
