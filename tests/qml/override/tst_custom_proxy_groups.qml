import QtQuick
import QtTest
import Quenzit
import "../press.js" as Press

TestCase {
    id: testCase
    name: "CustomProxyGroupsPage"
    width: 900
    height: 700
    visible: true
    when: windowShown

    Component { id: hostComponent; DialogHost { anchors.fill: parent; z: 10 } }
    Component { id: navigatorComponent; BaseNavigator { anchors.fill: parent } }
    Component { id: pageComponent; CustomProxyGroupsPage {} }
    // Stands in for the editor sheet: it tells what it was opened with.
    Component {
        id: fakeEditor
        Item {
            objectName: "fakeEditor"
            property string profileId
            property string initialGroup
            property var host
            property var containerHandle
        }
    }

    property var host: null
    property var navigator: null

    readonly property string config: JSON.stringify({ "proxies": [{ "name": "P", "type": "ss" }],
                                                      "proxy-groups": [], "rules": [] })

    function init() {
        host = createTemporaryObject(hostComponent, testCase)
        navigator = createTemporaryObject(navigatorComponent, testCase)
    }
    function cleanup() { Override4Fixture.refuseGroupWrites(false) }

    function openPage(profileId) {
        navigator.pushPage(pageComponent, { profileId: profileId, host: host, editorSheet: fakeEditor,
                                            containerHandle: Override4Fixture.handle })
        tryVerify(() => navigator.currentItem && navigator.currentItem.objectName === "customProxyGroupsPage"
                  && !navigator.busy)
        return navigator.currentItem
    }
    function row(page, index) { return page.rows.rowAt(index) }
    function names(page) {
        const list = []
        for (let i = 0; i < page.rows.count; ++i)
            list.push(row(page, i).name)
        return list
    }
    function findByName(item, name) {
        if (!item)
            return null
        if (item.objectName === name)
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = findByName(item.children[i], name)
            if (found)
                return found
        }
        return null
    }

    function test_empty_state_then_one_row_shaped_as_first_and_last() {
        const id = Override4Fixture.newProfile("Empty")
        const page = openPage(id)
        const empty = findChild(page, "proxyGroupsEmpty")
        tryVerify(() => empty.visible)
        compare(empty.label, "Proxy group is empty")
        const add = findChild(page, "addProxyGroupButton")
        verify(add.visible)

        // Add opens the editor for a new group: no name, Selector, id -1, this profile.
        Press.press(testCase, add)
        let editor = null
        tryVerify(() => (editor = findByName(testCase, "fakeEditor")) !== null)
        compare(editor.profileId, id)
        const opened = JSON.parse(editor.initialGroup)
        compare([opened.id, opened.name, opened.type], [-1, "", "select"])
        ContextShortcuts.safeNestedPop(editor, null)
        tryVerify(() => findByName(testCase, "fakeEditor") === null)

        Override4Fixture.putGroup(id, "First", [])
        tryVerify(() => page.rows.count === 1)
        verify(!empty.visible)
        compare(findChild(row(page, 0), "rowPosition").position, "startAndEnd")
        compare(row(page, 0).item.title, "First")
        compare(row(page, 0).item.subtitle, "Selector")
        compare(row(page, 0).height, page.rowHeight)
    }

    function test_invalid_groups_are_marked_and_a_tap_opens_that_group() {
        const id = Override4Fixture.newProfile("Marks")
        Override4Fixture.setConfig(id, config)
        Override4Fixture.putGroup(id, "Good", ["P", "DIRECT"])
        Override4Fixture.putGroup(id, "Broken", ["Gone"])
        Override4Fixture.putGroup(id, "Nested", ["Good"])
        Override4Fixture.putGroup(id, "Empty", [])
        const page = openPage(id)
        tryVerify(() => page.rows.count === 4)
        tryVerify(() => !row(page, 1).valid)
        const marks = [0, 1, 2, 3].map(i => findChild(row(page, i), "proxyGroupAbnormal").visible)
        compare(marks, [false, true, false, false])
        verify(row(page, 1).item.isInvalid)

        Press.press(testCase, () => row(page, 2).item)
        let editor = null
        tryVerify(() => (editor = findByName(testCase, "fakeEditor")) !== null)
        compare(JSON.parse(editor.initialGroup).name, "Nested")
        ContextShortcuts.safeNestedPop(editor, null)
        tryVerify(() => findByName(testCase, "fakeEditor") === null)
    }

    // Lifts the handle of the row at `from` and lets it go over the row at `to`.
    // The moves are counted in the list's own frame: the lifted row follows the pointer.
    function drag(page, from, to) {
        const handle = Press.ready(testCase, () => findChild(page.rows.rowAt(from), "dragHandle"), "the drag handle")
        const start = handle.mapToItem(page.rows, handle.width / 2, handle.height / 2)
        mousePress(handle, handle.width / 2, handle.height / 2)
        tryVerify(() => page.rows.dragging, Press.patience, "a long press lifts the row")
        const distance = (to - from) * page.rowHeight
        const steps = 6
        for (let i = 1; i <= steps; ++i)
            mouseMove(page.rows, start.x, start.y + distance * i / steps, -1, Qt.LeftButton)
        tryCompare(page.rows, "dropIndex", to)
        mouseRelease(page.rows, start.x, start.y + distance, Qt.LeftButton)
    }

    function test_a_dragged_row_is_stored_in_its_new_place_data() {
        return [
            { tag: "last to the top", from: 2, to: 0, order: "C,A,B" },
            { tag: "first to the bottom", from: 0, to: 2, order: "B,C,A" },
            { tag: "into the middle", from: 0, to: 1, order: "B,A,C" },
        ]
    }
    function test_a_dragged_row_is_stored_in_its_new_place(data) {
        const id = Override4Fixture.newProfile("Drag " + data.tag)
        Override4Fixture.storeGroups(id, ["A", "B", "C"])
        const page = openPage(id)
        tryVerify(() => names(page).join() === "A,B,C")
        const before = Override4Fixture.storedGroups(id, "order")
        drag(page, data.from, data.to)
        tryVerify(() => names(page).join() === data.order, Press.patience, "the list moves at once")
        tryVerify(() => Override4Fixture.storedGroups(id).join() === data.order)
        const orders = Override4Fixture.storedGroups(id, "order")
        verify(orders[0] < orders[1] && orders[1] < orders[2], orders.join())
        if (data.to === 0)
            verify(orders[0] < before[0], "keyed before the first: " + orders.join())
        // The stored rows come back in the dragged order, with the keys they were stored with.
        tryVerify(() => [0, 1, 2].map(i => JSON.parse(page.controller.groupJson(i)).order).join() === orders.join())
        compare(names(page).join(), data.order)
        compare(page.rows.dragging, false)
    }

    function test_a_refused_move_leaves_the_list_as_it_was() {
        const id = Override4Fixture.newProfile("Refused drag")
        Override4Fixture.storeGroups(id, ["A", "B", "C"])
        const page = openPage(id)
        tryVerify(() => names(page).join() === "A,B,C")
        const seen = []
        const watch = watcher.createObject(testCase, { target: page.controller.groups,
                                                       record: () => seen.push(listed(page)) })
        Override4Fixture.refuseGroupWrites(true)
        drag(page, 2, 0)
        tryVerify(() => seen.length >= 2, Press.patience, "moved, then put back: " + JSON.stringify(seen))
        compare(seen[0], "C,A,B", "the move was tried")
        tryCompare(testCase, "lastSeen", "A,B,C")
        compare(names(page), ["A", "B", "C"])
        compare(Override4Fixture.storedGroups(id), ["A", "B", "C"])
        watch.destroy()
    }
    function listed(page) {
        const shown = []
        for (let i = 0; i < page.controller.count; ++i)
            shown.push(JSON.parse(page.controller.groupJson(i)).name)
        lastSeen = shown.join()
        return lastSeen
    }
    property string lastSeen
    Component {
        id: watcher
        Connections {
            property var record: null
            function onModelReset() { record() }
        }
    }
}
