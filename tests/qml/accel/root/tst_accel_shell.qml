import QtQuick
import QtTest
import Quenzit
import "../../press.js" as Press

TestCase {
    id: testCase
    name: "AccelShell"
    when: windowShown
    width: 1000
    height: 700
    visible: true

    readonly property var accountItems: [
        { label: "home", icon: "home", keep: false },
        { label: "plans", icon: "shopping_bag", keep: true },
        { label: "profile", icon: "person", keep: true },
    ]

    Component {
        id: stateComponent
        QtObject {
            property real viewWidth: 1000
            property var items: testCase.accountItems
            property string pageLabel: "dashboard"
            // The mobile view ends at 600 wide.
            readonly property bool mobile: viewWidth <= 600
            function setPageLabel(label) { pageLabel = label }
        }
    }
    Component {
        id: sidebarComponent
        AccelSidebarContainer {
            height: 600
            property var written: []
            writeSideWidth: value => written = written.concat([value])
            Rectangle { anchors.fill: parent; color: "grey" }
        }
    }
    Component {
        id: scopeComponent
        AccelThemeScope {
            width: 800
            height: 600
            content: Component { AccelSplashPage { child: Component { Item { objectName: "signedInChild" } } } }
        }
    }

    function cleanup() {
        AppColors.chosen = ""
    }

    function makeSidebar(width) {
        const state = createTemporaryObject(stateComponent, testCase, { viewWidth: width })
        const bar = createTemporaryObject(sidebarComponent, testCase, { width: width, shellState: state })
        waitForRendering(bar)
        return { state: state, bar: bar }
    }

    function test_the_side_bar_shows_only_above_600_wide_data() {
        return [
            { tag: "600", width: 600, shown: false },
            { tag: "601", width: 601, shown: true },
        ]
    }
    function test_the_side_bar_shows_only_above_600_wide(data) {
        const { bar } = makeSidebar(data.width)
        compare(bar.sideBar.visible, data.shown)
        compare(bar.contentSlot.width, data.width - (data.shown ? 256 : 0))
        if (data.shown)
            tryVerify(() => bar.written.length > 0, Press.patience)
        else
            wait(0) // lets every pending callLater run
        verify(bar.written.every(width => width === 256), JSON.stringify(bar.written))
        compare(bar.written.length > 0, data.shown, "SideWidth is written only beside a side bar")
    }

    function test_rows_select_and_switch_pages() {
        const { state, bar } = makeSidebar(900)
        const home = findChild(bar, "accelNavItem_home")
        const plans = findChild(bar, "accelNavItem_plans")
        verify(home && plans)
        compare(bar.currentIndex, 0, "the dashboard label selects the first row")
        verify(home.selected && !plans.selected)
        verify(Qt.colorEqual(home.color, AppColors.primaryAction))
        Press.press(testCase, plans)
        compare(state.pageLabel, "plans")
        verify(plans.selected && !home.selected)
        Press.press(testCase, () => findChild(bar, "accelUserCard"))
        compare(state.pageLabel, "profile")
    }

    function test_a_theme_switch_keeps_the_gate_and_repaints_it_in_the_other_palette() {
        AppColors.chosen = "light"
        const scope = createTemporaryObject(scopeComponent, testCase)
        const first = scope.item
        verify(first && first.accelSplashPage)
        // No account module here: the start fails and says so.
        tryCompare(first, "screen", "error")
        verify(Qt.colorEqual(AppColors.pageBg, "#F8F9FA"))
        const background = first.children[0]
        verify(Qt.colorEqual(background.color, "#F8F9FA"), String(background.color))
        AppColors.chosen = "dark"
        compare(scope.item, first, "the gate, and the screen it shows, stay")
        compare(first.screen, "error")
        verify(Qt.colorEqual(AppColors.pageBg, "#0F1115"))
        verify(Qt.colorEqual(background.color, "#0F1115"), "repainted live: " + String(background.color))
        compare(first.controller.errorText.indexOf("初始化失败: "), 0)
    }

    function test_the_gate_is_found_only_from_below_it() {
        const scope = createTemporaryObject(scopeComponent, testCase)
        const gate = scope.item
        tryCompare(gate, "screen", "error")
        const reload = findChild(gate.shown, "reloadButton")
        verify(reload)
        compare(AccelSplash.of(reload), gate)
        compare(AccelSplash.of(scope), null)
        compare(AccelSplash.of(null), null)
    }

    function test_status_roles_name_their_colours_and_others_take_the_given_one() {
        AppColors.chosen = "light"
        const rows = [
            { name: "amber", color: "#FBBF24" },
            { name: "success", color: "#10B981" },
            { name: "danger", color: "#EF4444" },
            { name: "textPrimary", color: "#1A1C1E" },
            { name: "textSecondary", color: "#99A1AF" },
            { name: "featureText", color: "#4A5565" },
            { name: "outline", color: "#123456" },
            { name: "", color: "#123456" },
        ]
        for (const row of rows)
            verify(Qt.colorEqual(AppColors.role(row.name, "#123456"), row.color), row.name + ": " + AppColors.role(row.name, "#123456"))
    }

    function test_the_palette_without_state_follows_the_platform() {
        AppColors.chosen = ""
        compare(AppColors.isDark, AppColors.platformDark)
        verify(Qt.colorEqual(AppColors.surface, AppColors.platformDark ? "#181B20" : "#FFFFFF"))
    }
}
