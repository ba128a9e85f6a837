import QtQuick
import QtTest
import Quenzit
import "../press.js" as Press

TestCase {
    id: testCase
    name: "ApplicationSettings"
    width: 800
    height: 800
    visible: true
    when: windowShown

    Component { id: viewComponent; ApplicationSettingView { anchors.fill: parent } }
    Component { id: fieldComponent; SettingField {} }

    // Row, title, field, default.
    readonly property var rowTable: [
        ["MinimizeItem", "Minimize on exit", "minimizeOnExit", true],
        ["AutoLaunchItem", "Auto launch", "autoLaunch", false],
        ["SilentLaunchItem", "SilentLaunch", "silentLaunch", false],
        ["AutoRunItem", "AutoRun", "autoRun", false],
        ["AnimateTabItem", "Tab animation", "isAnimateToPage", true],
        ["OpenLogsItem", "Logcat", "openLogs", false],
        ["CloseConnectionsItem", "Auto close connections", "closeConnections", true],
        ["UsageItem", "Only statistics proxy", "onlyStatisticsProxy", false],
        ["AutoCheckUpdateItem", "Auto check updates", "autoCheckUpdate", true]
    ]

    function init() {
        SettingsFixture.reset()
    }

    function makeView() {
        const view = createTemporaryObject(viewComponent, testCase, { registry: SettingsFixture.registry })
        waitForRendering(view)
        return view
    }

    function field(name) {
        return createTemporaryObject(fieldComponent, testCase,
                                     { registry: SettingsFixture.registry, field: "appSettingProvider." + name })
    }

    function rowsOf(view) {
        const rows = []
        for (let i = 0; i < view.list.rows.length; ++i) {
            if (view.list.rows[i].objectName.length > 0)
                rows.push(view.list.rows[i])
        }
        return rows
    }

    function test_fresh_settings_show_nine_rows_at_their_defaults() {
        const view = makeView()
        compare(view.title, "Application")
        const rows = rowsOf(view)
        compare(rows.map(r => r.objectName), rowTable.map(r => r[0]))
        compare(rows.map(r => r.title), rowTable.map(r => r[1]))
        compare(rows.map(r => r.delegate.value), rowTable.map(r => r[3]))
        compare(rows[4].subtitle, "Effective only in mobile view")
    }

    function test_row_tap_and_switch_each_flip_only_their_field() {
        const view = makeView()
        const rows = rowsOf(view)
        for (let i = 0; i < rowTable.length; ++i) {
            const [name, , fieldName, initial] = rowTable[i]
            const stored = field(fieldName)
            const others = rowTable.filter((_, j) => j !== i).map(r => field(r[2]))
            const before = others.map(f => f.value)
            // A tap on the row text, then on the switch.
            Press.press(testCase, rows[i], { x: 40 })
            tryCompare(stored, "value", !initial, 5000, name + " by the row")
            compare(rows[i].delegate.value, !initial)
            Press.press(testCase, () => findChild(rows[i], "rowSwitch"))
            tryCompare(stored, "value", initial, 5000, name + " by the switch")
            compare(others.map(f => f.value), before, name + " leaves the others")
        }
    }

    function test_a_missing_key_reads_its_default() {
        const view = makeView()
        const rows = rowsOf(view)
        // Every row away from its default, then the record stored without one key.
        for (const r of rowTable)
            field(r[2]).write(!r[3])
        for (let i = 0; i < rowTable.length; ++i) {
            SettingsFixture.storeAppSettingsWithout(rowTable[i][2])
            tryCompare(rows[i].delegate, "value", rowTable[i][3], 5000, rowTable[i][0])
            field(rowTable[i][2]).write(!rowTable[i][3])
        }
    }
}
