import QtQuick
import QtTest
import Quenzit
import "../../fixtures/proxies_fixture.js" as Fixture
import "../press.js" as Press

// The proxies page over previews of the fixture profile: actions per style, the providers entry,
// search, the settings sheet, the providers view and the list style's folding and tests.
TestCase {
    id: testCase
    name: "ProxiesPage"
    width: 1000
    height: 700
    visible: true
    when: windowShown

    Component { id: scopeComponent; ProxiesScope {} }
    Component {
        id: pageComponent
        BaseNavigator {
            id: navigator
            property alias scope: page.scope
            readonly property alias page: page
            anchors.fill: parent
            initialItem: ProxiesPage { id: page }
        }
    }
    Component { id: settingComponent; ProxiesSetting { width: 600; height: 600 } }
    Component { id: providersComponent; ProvidersView { width: 500; height: 600 } }
    Component { id: listComponent; ProxiesListView { width: 800; height: 600 } }

    function makeScope(extra) {
        return createTemporaryObject(scopeComponent, testCase, { preview: Fixture.preview(extra) })
    }
    function makePage(extra) {
        const navigator = createTemporaryObject(pageComponent, testCase)
        navigator.page.scope = makeScope(extra)
        return navigator.page
    }

    Component { id: pushedPageComponent; ProxiesPage {} }
    Component {
        id: homeNavigatorComponent
        BaseNavigator {
            anchors.fill: parent
            initialItem: Rectangle { objectName: "belowPage" }
        }
    }

    // Pushed over another page (the account home's node card), the page leads its bar with a
    // back control that pops it; as a navigation entry of its own it has none.
    function test_a_pushed_page_goes_back_from_its_bar() {
        const entry = makePage({})
        compare(findChild(entry, "appBarBack").visible, false, "an entry page")

        const navigator = createTemporaryObject(homeNavigatorComponent, testCase)
        navigator.pushPage(pushedPageComponent, { scope: makeScope({}) })
        tryVerify(() => !navigator.busy && navigator.depth === 2)
        const back = findChild(navigator.currentItem, "appBarBack")
        verify(back.visible)
        Press.press(testCase, back)
        tryVerify(() => !navigator.busy && navigator.depth === 1)
        compare(navigator.currentItem.objectName, "belowPage")
    }

    function test_actions_follow_the_style() {
        const page = makePage({})
        verify(page.tabStyle)
        verify(findChild(page, "locateAction").visible)
        verify(page.floatingActionButton !== null)
        tryVerify(() => page.content && page.content.controller && page.content.controller.hasTabs !== undefined)
        page.scope.chooseStyle("type", "list")
        compare(page.scope.style.type, "list")
        verify(!page.tabStyle)
        verify(!findChild(page, "locateAction").visible)
        compare(page.floatingActionButton, null)
        tryVerify(() => page.content && page.content.flick !== undefined)
    }

    function test_the_providers_entry_needs_providers() {
        compare(makePage({}).scope.hasProviders, false)
        compare(makePage({})._menuItems().length, 1)
        const withProviders = makePage({ providers: Fixture.providers })
        verify(withProviders.scope.hasProviders)
        compare(withProviders._menuItems().length, 2)
    }

    // Any case matches; groups left without proxies go.
    function test_the_menu_opens_lower_on_the_desktop_only_data() {
        return [ { tag: "desktop", mobile: false, offset: 20 }, { tag: "mobile", mobile: true, offset: 0 } ]
    }
    function test_the_menu_opens_lower_on_the_desktop_only(data) {
        const page = makePage({ mobile: data.mobile })
        const menu = findChild(page, "proxiesMenu")
        findChild(menu, "proxiesMenuButton").clicked()
        tryVerify(() => menu.isOpen)
        compare(menu._offset.y, data.offset)
        menu.route.pop()
        tryVerify(() => !menu.isOpen)
    }

    // The fold arrow is turned half a turn on an unfolded group and not on a folded one.
    function test_the_fold_arrow_shows_the_groups_state() {
        const scope = makeScope({ style: { type: "list" }, groups: [Fixture.groups[1], Fixture.groups[2]],
            profile: { currentGroupName: "Auto", selectedMap: {}, unfoldSet: ["Auto"] } })
        const list = createTemporaryObject(listComponent, testCase, { scope: scope })
        tryVerify(() => findChild(list, "foldIcon") !== null)
        const turns = {}
        const collect = item => {
            if (item.objectName === "foldIcon")
                turns[item.rotation] = (turns[item.rotation] || 0) + 1
            for (let i = 0; i < item.children.length; ++i)
                collect(item.children[i])
        }
        tryVerify(() => {
            for (const key in turns)
                delete turns[key]
            collect(list)
            return turns[180] === 1 && turns[0] === 1
        })
    }

    // Every tab left by a two-letter search in upper case shows only matching proxies; groups left
    // without any are gone.
    function test_a_two_letter_search_in_any_case() {
        const page = makePage({})
        page._onSearch("KO")
        compare(page.scope.query, "KO")
        tryVerify(() => page.content && page.content.controller && page.content.controller.groupCount > 0)
        const tabs = page.content.controller.names
        verify(tabs.length < Fixture.groups.length)
        for (let i = 0; i < tabs.length; ++i) {
            page.content.selectTab(i)
            tryVerify(() => page.content.currentGroupView && page.content.currentGroupView.groupName === tabs[i])
            const cards = page.content.currentGroupView.cards
            tryVerify(() => cards.count > 0, Press.patience, tabs[i])
            for (const proxy of cards.proxyList())
                verify(proxy.name.toLowerCase().indexOf("ko") >= 0, proxy.name)
        }
    }

    function test_settings_defaults_and_the_icon_style_section() {
        const scope = makeScope({ style: {} })
        const setting = createTemporaryObject(settingComponent, testCase, { scope: scope })
        for (const tile of ["tile_type_tab", "tile_sortType_none", "tile_layout_standard", "tile_cardType_expand"])
            verify(findChild(setting, tile).chosen, tile)
        verify(!findChild(setting, "section_iconStyle").visible)
        Press.press(testCase, () => findChild(setting, "tile_type_list"))
        compare(scope.style.type, "list")
        verify(findChild(setting, "section_iconStyle").visible)
        verify(findChild(setting, "tile_iconStyle_standard").chosen)
    }

    // A narrow sheet (the side sheet beside a wide window) shows every tile whole, 16 free at either
    // side; the tiles that do not fit go onto a further row.
    function test_every_settings_tile_shows_whole_in_a_narrow_sheet() {
        const scope = makeScope({ style: { type: "list" } })
        const setting = createTemporaryObject(settingComponent, testCase, { scope: scope, width: 300 })
        for (const field of ["type", "sortType", "layout", "cardType", "iconStyle"]) {
            for (const value of ["tab", "list", "none", "delay", "name", "loose", "standard", "tight",
                                 "expand", "shrink", "min", "icon"]) {
                const tile = findChild(setting, "tile_" + field + "_" + value)
                if (!tile)
                    continue
                tryVerify(() => tile.width > 0, Press.patience, tile.objectName)
                const place = tile.mapToItem(setting, 0, 0)
                verify(place.x >= 16 && place.x + tile.width <= setting.width - 16,
                       tile.objectName + " spans " + place.x + " to " + (place.x + tile.width))
            }
        }
        const sort = findChild(setting, "tile_sortType_name").mapToItem(setting, 0, 0)
        verify(sort.y > findChild(setting, "tile_sortType_none").mapToItem(setting, 0, 0).y,
               "the last sort tile went onto a row of its own")
    }

    function test_only_rule_providers_and_the_spinner_of_a_failing_update() {
        const scope = makeScope({ providers: [Fixture.providers[1]] })
        const view = createTemporaryObject(providersComponent, testCase, { scope: scope })
        verify(!findChild(view, "providers_proxyProviders").visible)
        verify(findChild(view, "providers_ruleProviders").visible)

        const both = makeScope({ providers: Fixture.providers })
        const full = createTemporaryObject(providersComponent, testCase, { scope: both })
        let sync = null
        tryVerify(() => (sync = findChild(findChild(full, "provider_airport"), "syncChip")) !== null)
        both.updateProvider("airport")
        tryVerify(() => findChild(findChild(full, "provider_airport"), "providerSpinner") !== null)
        tryVerify(() => findChild(findChild(full, "provider_airport"), "syncChip") !== null, Press.patience)
    }

    function test_without_a_profile_every_group_stays_folded() {
        const scope = makeScope({ profile: null, style: { type: "list" } })
        const list = createTemporaryObject(listComponent, testCase, { scope: scope })
        tryVerify(() => list.controller.items.length > 0)
        for (const item of list.controller.items)
            verify(item.kind !== "row")
    }

    function test_two_quick_test_presses_run_once() {
        const scope = makeScope({ latency: 200, style: { type: "list" }, groups: [Fixture.groups[1]],
            profile: { currentGroupName: "Auto", selectedMap: {}, unfoldSet: ["Auto"] } })
        const list = createTemporaryObject(listComponent, testCase, { scope: scope })
        let button = null
        tryVerify(() => (button = findChild(list, "groupDelayTest")) !== null)
        // Twice in a row, while the first test runs.
        Press.press(testCase, button)
        mouseClick(button)
        tryVerify(() => scope.delayRequests > 0)
        wait(400)
        compare(scope.delayRequests, 3)
    }
}
