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
    // Pages whose opener passes its collection live, as a settings row does.
    property var given: []
    Component { id: boundListPage; ListInputPage { title: "List"; items: testCase.given } }
    Component { id: boundMapPage; MapInputPage { title: "Map"; items: testCase.given } }

    function push(frame, component, props) {
        frame.navigator.pushPage(component, props).then(value => testCase.result = value)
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
        compare(findChild(page, "replayButtonInner").iconColor, Theme.onSecondaryContainer, "the reset button is filled-tonal")
        const row = findChild(page, "entry0")
        tryCompare(row.row, "position", "startAndEnd")

        page.editState.toggle("a.example")
        verify(findChild(page, "deleteButton").visible)
        compare(findChild(page, "deleteButtonInner").iconColor, Theme.onSecondaryContainer, "the delete button is filled-tonal")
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

    function test_edits_survive_the_opener_passing_its_collection_again_data() {
        const pairs = [{ key: "a", value: "1" }, { key: "b", value: "2" }]
        return [
            { tag: "list, equal list", page: boundListPage, given: ["a.example", "b.example"],
              added: "c.example", passed: ["a.example", "b.example"],
              expected: ["a.example", "b.example", "c.example"] },
            { tag: "list, changed list", page: boundListPage, given: ["a.example", "b.example"],
              added: "c.example", passed: ["z.example"],
              expected: ["a.example", "b.example", "c.example"] },
            { tag: "map, equal pairs", page: boundMapPage, given: pairs,
              added: { key: "c", value: "3" }, passed: pairs.map(p => ({ key: p.key, value: p.value })),
              expected: [{ key: "a", value: "1" }, { key: "b", value: "2" }, { key: "c", value: "3" }] },
            { tag: "map, changed pairs", page: boundMapPage, given: pairs,
              added: { key: "c", value: "3" }, passed: [{ key: "z", value: "9" }],
              expected: [{ key: "a", value: "1" }, { key: "b", value: "2" }, { key: "c", value: "3" }] },
        ]
    }

    // The page edits the collection it was opened with; the opener passing its collection again
    // (an equal copy when its setting is written back, or another one) keeps the edits, and leaving
    // returns them.
    function test_edits_survive_the_opener_passing_its_collection_again(data) {
        result = undefined
        given = data.given
        const frame = createTemporaryObject(navigatorComponent, testCase)
        const page = push(frame, data.page, { host: frame.host })
        page.editState.addOrEdit(data.added, null)
        verify(page.editState.isChanged)

        given = data.passed
        verify(page.editState.isChanged, "the edits are still there")
        compare(page.editState.result(), data.expected)
        verify(findChild(page, "replayButton").visible)

        frame.navigator.maybePop()
        tryCompare(testCase, "result", data.expected)
    }
}
