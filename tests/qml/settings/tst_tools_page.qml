import QtQuick
import QtTest
import Quenzit
import "../press.js" as Press

TestCase {
    id: testCase
    name: "ToolsPage"
    width: 800
    height: 800
    visible: true
    when: windowShown

    Component { id: hostComponent; DialogHost { anchors.fill: parent; z: 10 } }
    Component { id: navigatorComponent; BaseNavigator { anchors.fill: parent } }
    Component { id: toolsComponent; ToolsPage {} }
    Component { id: fieldComponent; SettingField {} }

    SignalSpy { id: done; target: SettingsFixture.tools; signalName: "done" }

    property var host: null
    property var navigator: null

    function init() {
        SettingsFixture.reset()
        done.clear()
        host = createTemporaryObject(hostComponent, testCase)
        SettingsFixture.attachDialogHost(host)
    }

    function field(name) {
        return createTemporaryObject(fieldComponent, testCase, { registry: SettingsFixture.registry, field: name })
    }

    function makeTools(props) {
        navigator = createTemporaryObject(navigatorComponent, testCase)
        const all = Object.assign({ registry: SettingsFixture.registry, host: host, actions: SettingsFixture.tools }, props || {})
        navigator.pushPage(toolsComponent, all)
        tryVerify(() => navigator.currentItem && navigator.currentItem.objectName === "toolsPage")
        const page = navigator.currentItem
        waitForRendering(page)
        return page
    }

    function row(item, name) {
        const found = findChild(item, name)
        verify(found, name)
        return found
    }

    function namedRows(section) {
        const names = []
        const walk = item => {
            for (let i = 0; i < item.children.length; ++i) {
                const child = item.children[i]
                if (child.delegate !== undefined && child.objectName.length > 0 && child.visible)
                    names.push(child.objectName)
                else
                    walk(child)
            }
        }
        walk(section)
        return names
    }

    function test_settings_rows_and_the_other_section_follow_developer_mode() {
        const page = makeTools()
        compare(page.title, "Tools")
        compare(namedRows(row(page, "settingsSection")), ["LocaleItem", "ThemeItem", "HotkeyItem",
            "LoopbackItem", "DiagnosticLogItem", "ConfigItem", "AdvancedConfigItem", "SettingItem"])
        compare(row(page, "DiagnosticLogItem").title, "诊断日志")
        compare(row(page, "DiagnosticLogItem").subtitle, "导出或清理加密诊断日志")
        const other = row(page, "otherSection")
        verify(!other.hasHeader, "developer mode off: no Other header")
        compare(other.height, 0)
        compare(namedRows(other), [])

        SettingsFixture.setDeveloperMode(true)
        tryVerify(() => other.hasHeader)
        compare(findChild(other, "headerTitle").text, "Other")
        const developer = row(other, "DeveloperItem")
        compare(developer.title, "Developer mode")
        compare(developer.subtitle, "")

        SettingsFixture.setDeveloperMode(false)
        tryVerify(() => !other.hasHeader)
        compare(namedRows(other), [])
    }

    function test_more_section_lists_its_entries_and_is_empty_without_them() {
        let page = makeTools()
        const more = row(page, "moreSection")
        compare(more.height, 0, "the account entries put nothing under More")
        verify(!row(page, "moreHeader").visible)

        page = makeTools({ moreItems: [
            { label: "resources", icon: "storage", description: "resourcesDesc", page: null },
            { label: "logs", icon: "adb", description: null, page: null } ] })
        const section = row(page, "moreSection")
        verify(row(page, "moreHeader").visible)
        compare(findChild(row(page, "moreHeader"), "headerTitle").text, "More")
        compare(row(section, "more_resources").title, "Resources")
        compare(row(section, "more_logs").subtitle, "")
    }

    function test_language_choice_stores_only_changes_and_dismissal_follows_the_system() {
        const page = makeTools()
        const locale = field("appSettingProvider.locale")
        const item = row(page, "LocaleItem")
        compare(item.subtitle, "Default")

        item.tap(null)
        tryVerify(() => host.topDialog !== null)
        let dialog = host.topDialog
        compare(dialog.value, "", "Default is marked")
        compare(row(dialog, "option0").title, "Default")
        compare(row(dialog, "option4").title, "Simplified Chinese")
        Press.press(testCase, () => row(dialog, "option4"))
        tryCompare(locale, "value", "zh_CN")
        tryCompare(item, "subtitle", "Simplified Chinese")
        const stored = SettingsFixture.stores()
        compare(stored, 1)

        // Re-choosing the stored language, by its row or by its radio, stores nothing.
        for (const how of ["row", "radio"]) {
            item.tap(null)
            tryVerify(() => host.topDialog !== null)
            dialog = host.topDialog
            compare(dialog.value, "zh_CN")
            const option = row(dialog, "option4")
            Press.press(testCase, () => how === "row" ? option : row(option, "rowRadio"))
            tryVerify(() => host.topDialog === null)
            compare(locale.value, "zh_CN", how)
            compare(SettingsFixture.stores(), stored, how)
        }

        // A dismissal stores no language, as "Default" does.
        item.tap(null)
        tryVerify(() => host.topDialog !== null)
        host.dismissTop()
        tryVerify(() => locale.value === null || locale.value === undefined)
        compare(item.subtitle, "Default")
        compare(SettingsFixture.stores(), stored + 1)

        item.tap(null)
        tryVerify(() => host.topDialog !== null)
        Press.press(testCase, () => row(host.topDialog, "option0"))
        tryVerify(() => host.topDialog === null)
        compare(SettingsFixture.stores(), stored + 1, "Default again stores nothing")
    }

    function test_loopback_row_launches_the_tool_and_shows_nothing() {
        const page = makeTools()
        for (const refused of [false, true]) {
            SettingsFixture.reset()
            if (refused)
                SettingsFixture.refuseElevation()
            done.clear()
            row(page, "LoopbackItem").tap(null)
            done.wait()
            compare(SettingsFixture.launches(), [[SettingsFixture.expectedLoopbackCommand(), ""]])
            const log = SettingsFixture.windowsLog()
            compare(log.length, 1)
            verify(log[0].startsWith("windows runas: " + SettingsFixture.expectedLoopbackCommand() + "  resultCode:"), log[0])
            wait(50)
            compare(host.topDialog, null)
            compare(SettingsFixture.notes(), [])
        }
    }

    function openDiagnosticEntry(page, entry) {
        row(page, "DiagnosticLogItem").tap(null)
        let found = null
        tryVerify(() => (found = findChild(testCase.parent, entry)) !== null)
        verify(findChild(testCase.parent, "exportDiagnosticLog"))
        verify(findChild(testCase.parent, "clearDiagnosticLog"))
        found.tap(null)
        // The sheet closes before the action starts.
        tryVerify(() => findChild(testCase.parent, "diagnosticSheet") === null)
    }

    function test_export_announces_only_a_saved_file() {
        const page = makeTools()
        SettingsFixture.addDiagnosticLine()

        SettingsFixture.setSaveAnswer("cancel")
        openDiagnosticEntry(page, "exportDiagnosticLog")
        done.wait()
        compare(SettingsFixture.saveDialogs(), 1)
        compare(host.topDialog, null)
        compare(SettingsFixture.notes(), [])
        compare(SettingsFixture.savedHead(), "")

        SettingsFixture.setSaveAnswer("save")
        openDiagnosticEntry(page, "exportDiagnosticLog")
        tryVerify(() => host.topDialog !== null)
        compare(host.topDialog.message, "诊断日志已导出")
        compare(host.topDialog.title, "提示")
        compare(SettingsFixture.savedHead(), "TORVEK-DIAG-V1\n")
        Press.press(testCase, () => findChild(host.topDialog, "confirmButton"))
        done.wait()
        compare(host.count, 0)

        SettingsFixture.setSaveAnswer("fail")
        openDiagnosticEntry(page, "exportDiagnosticLog")
        done.wait()
        compare(host.count, 0, "no success message")
        compare(SettingsFixture.notes().length, 1, "the guard's status message")
    }

    function test_clear_announces_also_without_the_log_directory() {
        const page = makeTools()
        SettingsFixture.addDiagnosticLine()
        tryVerify(() => SettingsFixture.hasDiagnosticDirectory())
        for (let round = 0; round < 2; ++round) {
            done.clear()
            openDiagnosticEntry(page, "clearDiagnosticLog")
            tryVerify(() => host.topDialog !== null)
            compare(host.topDialog.message, "诊断日志已清理")
            compare(SettingsFixture.diagnosticLines(), 0)
            verify(!SettingsFixture.hasDiagnosticDirectory())
            Press.press(testCase, () => findChild(host.topDialog, "confirmButton"))
            done.wait()
        }
    }

    function test_application_row_opens_the_application_screen() {
        const page = makeTools()
        row(page, "SettingItem").tap(null)
        tryVerify(() => findChild(navigator.currentItem, "applicationSettingView") !== null)
    }
}
