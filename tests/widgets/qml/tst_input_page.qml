import QtQuick
import QtTest
import Quenzit

TestCase {
    id: testCase
    name: "InputPage"
    width: 600
    height: 700
    when: windowShown
    visible: true

    property var result: undefined

    Component {
        id: navigatorComponent
        Item {
            anchors.fill: parent
            property alias navigator: navigator
            property alias host: host
            BaseNavigator {
                id: navigator
                anchors.fill: parent
                initialItem: Item {}
            }
            DialogHost { id: host; anchors.fill: parent }
        }
    }
    Component { id: listPage; ListInputPage { title: "List" } }
    Component { id: mapPage; MapInputPage { title: "Map" } }

    function push(frame, component, props) {
        frame.navigator.pushPage(component.createObject(null, props)).then(value => testCase.result = value)
        tryCompare(frame.navigator, "depth", 2)
        return frame.navigator.currentItem
    }

    function test_empty_page_adds_and_back_returns_the_entries() {
        result = undefined
        const frame = createTemporaryObject(navigatorComponent, testCase)
        const page = push(frame, listPage, { items: [], host: frame.host })
        verify(findChild(page, "addButton").visible)
        verify(!findChild(page, "replayButton").visible)
        page.addOrEdit(null)
        tryVerify(() => frame.host.topDialog !== null)
        const dialog = frame.host.topDialog
        dialog.submit()
        compare(findChild(dialog, "valueError").text, L10n.tr.format("emptyTip", L10n.tr.text("value")),
                "an empty value is refused on the list page too")
        findChild(dialog, "valueField").text = "a.example"
        dialog.submit()
        tryCompare(page.editState, "entries", [{ key: "", value: "a.example", id: "a.example" }])
        tryVerify(() => findChild(page, "replayButton").visible)
        const row = findChild(page, "entry0")
        tryCompare(row.row, "position", "startAndEnd")

        page.editState.toggle("a.example")
        verify(findChild(page, "deleteButton").visible)
        frame.navigator.maybePop()
        tryCompare(page.editState, "selection", [])
        compare(frame.navigator.depth, 2, "the first back only clears the selection")
        frame.navigator.maybePop()
        tryCompare(testCase, "result", ["a.example"])
    }

    function test_duplicate_keys_refused_with_exists_tip() {
        const frame = createTemporaryObject(navigatorComponent, testCase)
        const page = push(frame, mapPage, { items: [{ key: "k", value: "v" }, { key: "j", value: "v" }], host: frame.host })
        page.addOrEdit(page.editState.entries[1])
        tryVerify(() => frame.host.topDialog !== null)
        const dialog = frame.host.topDialog
        findChild(dialog, "keyField").text = "k"
        dialog.submit()
        compare(findChild(dialog, "keyError").text, L10n.tr.format("existsTip", L10n.tr.text("key")))
        findChild(dialog, "keyField").text = "j"
        dialog.submit()
        tryVerify(() => frame.host.topDialog === null)
        verify(!page.editState.isChanged, "an edit back to the same pair changes nothing")
    }
}
