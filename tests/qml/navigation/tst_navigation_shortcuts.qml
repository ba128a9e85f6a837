import QtQuick
import QtQuick.Controls
import QtTest
import Quenzit

TestCase {
    id: testCase
    name: "NavigationShortcuts"
    width: 400
    height: 400
    visible: true
    when: windowShown

    Component {
        id: frameComponent
        Item {
            id: manager
            readonly property bool statusMessageManager: true
            property var messages: []
            function message(text, actionState) { messages = messages.concat([text + "/" + actionState]) }
            property alias scaffold: scaffold
            property alias leaf: leaf
            Item {
                id: scaffold
                readonly property bool commonScaffold: true
                Item { id: leaf }
            }
        }
    }

    Component {
        id: sheetComponent
        Item {
            id: sheet
            property string sheetType: "bottomSheet"
            property var popped: []
            property var nestedPop: function(result) { popped = popped.concat([result]) }
            property alias leaf: leaf
            Item { Item { id: leaf } }
        }
    }

    Component {
        id: navigatorComponent
        BaseNavigator {
            width: 200
            height: 200
            initialItem: Item {}
        }
    }

    Component {
        id: pageComponent
        Item { Item { objectName: "inner" } }
    }

    function test_notifier_and_scaffold_are_found_above() {
        const frame = createTemporaryObject(frameComponent, testCase)
        ContextShortcuts.showNotifier(frame.leaf, "Saved", "success")
        compare(frame.messages, ["Saved/success"])
        verify(ContextShortcuts.commonScaffoldState(frame.leaf) === frame.scaffold)

        const lonely = createTemporaryObject(pageComponent, testCase)
        ContextShortcuts.showNotifier(lonely, "nobody listens")
        compare(ContextShortcuts.commonScaffoldState(lonely), null)
    }

    function test_sheet_padding_depends_on_the_sheet() {
        const sheet = createTemporaryObject(sheetComponent, testCase)
        compare(ContextShortcuts.sheetTopPadding(sheet.leaf), 68)
        sheet.sheetType = "sideSheet"
        compare(ContextShortcuts.sheetTopPadding(sheet.leaf), 10)
        const lonely = createTemporaryObject(pageComponent, testCase)
        let failed = false
        try { ContextShortcuts.sheetTopPadding(lonely) } catch (error) { failed = true }
        verify(failed, "outside a sheet")
    }

    function test_safe_nested_pop_prefers_the_sheet() {
        const sheet = createTemporaryObject(sheetComponent, testCase)
        verify(ContextShortcuts.safeNestedPop(sheet.leaf, "done"))
        compare(sheet.popped, ["done"])
    }

    function test_safe_nested_pop_pops_the_navigator_outside_sheets() {
        const navigator = createTemporaryObject(navigatorComponent, testCase)
        const received = { value: undefined }
        navigator.pushPage(pageComponent).then(function(result) { received.value = result })
        tryCompare(navigator, "busy", false)
        const inner = findChild(navigator.currentItem, "inner")
        verify(ContextShortcuts.safeNestedPop(inner, 42))
        tryCompare(navigator, "depth", 1)
        tryVerify(function() { return received.value === 42 })
    }

    // What holds the window's back while a dialog or sheet is open.
    Component {
        id: layeredComponent
        Item {
            property alias holder: holder
            property alias route: route
            Item {
                id: holder
                Item { id: route; readonly property bool dialogRoute: true; visible: false }
            }
        }
    }

    function test_a_marked_item_counts_only_while_shown() {
        const frame = createTemporaryObject(layeredComponent, testCase)
        verify(!ContextShortcuts.anyShown(frame, "dialogRoute"), "hidden")
        frame.route.visible = true
        verify(ContextShortcuts.anyShown(frame, "dialogRoute"))
        verify(!ContextShortcuts.anyShown(frame, "sheetRoute"))
        frame.holder.visible = false
        verify(!ContextShortcuts.anyShown(frame, "dialogRoute"), "a hidden holder hides it")
        verify(!ContextShortcuts.anyShown(null, "dialogRoute"))
    }

    Component {
        id: nestedComponent
        Item {
            readonly property bool baseNavigator: true
            property alias inner: inner
            property alias innermost: innermost
            property alias hidden: hidden
            Item {
                id: inner
                readonly property bool baseNavigator: true
                Item { id: innermost; readonly property bool baseNavigator: true }
            }
            Item {
                id: hidden
                visible: false
                Item { readonly property bool baseNavigator: true }
            }
        }
    }

    function test_the_shown_marked_items_come_outermost_first() {
        const frame = createTemporaryObject(nestedComponent, testCase)
        const found = ContextShortcuts.shownWithin(frame, "baseNavigator")
        compare(found.length, 3, "the one under a hidden item does not count")
        verify(found[0] === frame)
        verify(found[1] === frame.inner)
        verify(found[2] === frame.innermost)
        const inside = ContextShortcuts.shownWithin(frame.inner, "baseNavigator")
        compare(inside.length, 2)
        compare(ContextShortcuts.shownWithin(frame, "sheetRoute").length, 0)
        compare(ContextShortcuts.shownWithin(null, "baseNavigator").length, 0)
    }

    function test_dialog_host_is_the_given_one_else_the_window() {
        const page = createTemporaryObject(pageComponent, testCase)
        const given = createTemporaryObject(pageComponent, testCase)
        verify(ContextShortcuts.dialogHost(page, given) === given)
        verify(testCase.Window.window !== null)
        verify(ContextShortcuts.dialogHost(page, null) === testCase.Window.window)
        const detached = createTemporaryObject(pageComponent, null)
        compare(ContextShortcuts.dialogHost(detached, null), null)
    }
}
