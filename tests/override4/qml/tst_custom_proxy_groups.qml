import QtQuick
import QtTest
import Quenzit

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

    function openPage(profileId) {
        navigator.pushPage(pageComponent, { profileId: profileId, host: host, editorSheet: fakeEditor,
                                            containerHandle: Override4Fixture.handle })
        tryVerify(() => navigator.currentItem && navigator.currentItem.objectName === "customProxyGroupsPage")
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
        mouseClick(add)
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

        mouseClick(row(page, 2).item)
        let editor = null
        tryVerify(() => (editor = findByName(testCase, "fakeEditor")) !== null)
        compare(JSON.parse(editor.initialGroup).name, "Nested")
        ContextShortcuts.safeNestedPop(editor, null)
        tryVerify(() => findByName(testCase, "fakeEditor") === null)
    }
}
