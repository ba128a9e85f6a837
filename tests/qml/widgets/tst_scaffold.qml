import QtQuick
import QtTest
import Quenzit
import "../press.js" as Press

TestCase {
    id: testCase
    name: "Scaffold"
    width: 400
    height: 500
    when: windowShown
    visible: true

    property var searches: []
    property var reported: []
    readonly property var onSearch: text => testCase.searches = testCase.searches.concat([text])

    Component {
        id: plain
        CommonScaffold {
            width: 400
            height: 500
            title: "Page"
            actions: [
                CommonIconButton { objectName: "pageAction"; iconName: "add" }
            ]
            searchState: ({ onSearch: testCase.onSearch, autoAddSearch: true })
            onKeywordsUpdate: list => testCase.reported = testCase.reported.concat([list])
            floatingActionButton: CommonFloatingActionButton { iconName: "add"; label: "Add" }
            CommonFlickable {
                objectName: "list"
                anchors.fill: parent
                contentHeight: 3000
            }
        }
    }
    Component {
        id: ownBar
        CommonScaffold {
            width: 400
            height: 500
            title: "Hidden"
            isLoading: true
            searchState: ({ onSearch: testCase.onSearch, autoAddSearch: true })
            appBar: Rectangle { objectName: "ownBar"; color: "red" }
        }
    }
    Component {
        id: noAutoSearch
        CommonScaffold {
            width: 400
            height: 500
            title: "Page"
            searchState: ({ onSearch: testCase.onSearch, autoAddSearch: false })
        }
    }
    Component {
        id: genActions
        GenActions {}
    }
    Component {
        id: filledAction
        CommonScaffold {
            width: 400
            height: 500
            title: "Rules"
            property bool selecting: false
            actions: [
                CommonIconButton { objectName: "deleteAction"; visible: selecting; iconName: "delete" },
                CommonMinFilledButtonTheme {
                    visible: !selecting
                    CommonFilledButton { objectName: "addAction"; text: "Add" }
                }
            ]
        }
    }
    Component {
        id: box20
        Item { width: 20; height: 20 }
    }
    Component {
        id: loneFab
        CommonFloatingActionButton { iconName: "add"; label: "Add" }
    }

    function init() {
        searches = []
        reported = []
    }

    function test_given_app_bar_keeps_only_the_progress() {
        const scaffold = createTemporaryObject(ownBar, testCase)
        verify(findChild(scaffold, "ownBar"))
        compare(findChild(scaffold, "builtAppBar"), null)
        compare(findChild(scaffold, "searchButton"), null)
        verify(findChild(scaffold, "scaffoldProgress").visible)
        scaffold.isLoading = false
        verify(!findChild(scaffold, "scaffoldProgress").visible)
    }

    function test_search_button_follows_auto_add_search() {
        const off = createTemporaryObject(noAutoSearch, testCase)
        verify(!findChild(off, "searchButton").visible)
        const on = createTemporaryObject(plain, testCase)
        verify(findChild(on, "searchButton").visible)
        verify(findChild(on, "pageAction").visible)
    }

    function test_close_clears_then_leaves_and_back_leaves_the_search() {
        const scaffold = createTemporaryObject(plain, testCase)
        // Real clicks: the header's buttons take the pointer.
        Press.press(testCase, () => findChild(scaffold, "searchButton"))
        verify(scaffold.searching)
        // Only the close button while searching.
        verify(!findChild(scaffold, "pageAction").visible)
        verify(!findChild(scaffold, "searchButton").visible)
        verify(findChild(scaffold, "searchClose").visible)
        tryVerify(() => BackBlocks.blocked)
        const field = findChild(scaffold, "searchField")
        tryVerify(() => field.activeFocus)
        keyClick("a")
        compare(searches, ["a"])
        Press.press(testCase, () => findChild(scaffold, "searchClose"))
        compare(searches, ["a", ""])
        verify(scaffold.searching)
        Press.press(testCase, () => findChild(scaffold, "searchClose"))
        compare(searches, ["a", ""])
        verify(!scaffold.searching)
        tryVerify(() => !BackBlocks.blocked)

        // The back arrow, like the back action, leaves the search with the text cleared.
        scaffold.enterSearching()
        tryVerify(() => findChild(scaffold, "searchField") !== null)
        findChild(scaffold, "searchField").text = "xy"
        Press.press(testCase, () => findChild(scaffold, "searchBack"))
        verify(!scaffold.searching)
        compare(searches, ["a", "", ""])
        scaffold.handleExitSearching()
        compare(searches, ["a", "", ""])
    }

    function test_parent_search_state_by_value() {
        const scaffold = createTemporaryObject(plain, testCase)
        scaffold.enterSearching()
        // An equal state from the parent changes nothing; one without a query ends the search
        // without calling onSearch.
        scaffold.searchState = { onSearch: testCase.onSearch, autoAddSearch: true }
        verify(scaffold.searching)
        scaffold.searchState = { onSearch: testCase.onSearch, autoAddSearch: false }
        verify(!scaffold.searching)
        compare(searches, [])
    }

    function test_keywords_reported_after_the_frame() {
        const scaffold = createTemporaryObject(plain, testCase)
        const before = reported.length
        scaffold.addKeyword("google")
        // Not during the change: after the frame.
        compare(reported.length, before)
        tryVerify(() => reported.length > before && reported[reported.length - 1].length === 1)
        compare(reported[reported.length - 1], ["google"])
        let changes = 0
        scaffold.keywordsChanged.connect(() => changes += 1)
        scaffold.addKeyword("google")
        compare(changes, 0)
        scaffold.addKeyword("apple")
        compare(findChild(scaffold, "keywordArea").visible, true)
        scaffold.removeKeyword("google")
        compare(scaffold.keywords, ["apple"])
        scaffold.removeKeyword("google")
        compare(changes, 2)
    }

    function test_gen_actions_spacing() {
        const empty = createTemporaryObject(genActions, testCase)
        compare(empty.width, 8)
        const three = createTemporaryObject(genActions, testCase)
        for (let i = 0; i < 3; ++i)
            box20.createObject(three)
        tryCompare(three, "width", 20 + 4 + 20 + 4 + 20 + 8)
    }

    // A filled button in the bar ends 16 from the edge, where the rows below end; an icon button's
    // icon does already, 8 inside its own edge.
    function test_a_filled_last_action_ends_where_the_rows_end() {
        const page = createTemporaryObject(filledAction, testCase)
        const add = findChild(page, "addAction")
        tryVerify(() => add.width > 0)
        const rightOf = item => item.mapToItem(page, item.width, 0).x
        tryVerify(() => rightOf(add) === page.width - 16, Press.patience, "the filled button ends at " + rightOf(add))
        page.selecting = true
        const remove = findChild(page, "deleteAction")
        tryVerify(() => rightOf(remove) === page.width - 8, Press.patience, "the icon button ends at " + rightOf(remove))
    }

    function test_button_collapses_on_user_scroll_only() {
        const scaffold = createTemporaryObject(plain, testCase)
        const list = findChild(scaffold, "list")
        verify(scaffold.extended)
        list.contentY = 300   // by code: not the user's
        verify(scaffold.extended)
        scaffold.reportUserScroll(0)
        verify(scaffold.extended)
        mouseDrag(list, 200, 300, 0, -200)
        tryVerify(() => !scaffold.extended)
        mouseDrag(list, 200, 100, 0, 150)
        tryVerify(() => scaffold.extended)
        const fab = createTemporaryObject(loneFab, testCase)
        verify(fab.isExtended)
    }
}
