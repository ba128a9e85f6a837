import QtQuick
import QtTest
import Quenzit
import "../press.js" as Press

TestCase {
    id: testCase
    name: "Override3Pages"
    width: 800
    height: 900
    visible: true
    when: windowShown

    Component { id: hostComponent; DialogHost { anchors.fill: parent; z: 10 } }
    Component { id: navigatorComponent; BaseNavigator { anchors.fill: parent } }
    Component { id: homePage; Item {} }
    Component { id: scopeComponent; ProxyGroupScope { containerHandle: Override3Fixture.handle } }
    Component { id: editProxies; EditProxiesPage {} }
    Component { id: iconPage; IconEditPage {} }
    Component { id: marksComponent; Row { CheckIcon { objectName: "check" } InfoMessageButton { objectName: "info"; message: "m" } } }

    property var host: null
    property var navigator: null
    property var scope: null
    property var result: undefined
    property bool popped: false

    function init() {
        host = createTemporaryObject(hostComponent, testCase)
        navigator = createTemporaryObject(navigatorComponent, testCase, { initialItem: homePage })
        result = undefined
        popped = false
    }
    function cleanup() { ThemeSource.textScaleFactor = 1 }

    function openScope(group) {
        scope = createTemporaryObject(scopeComponent, testCase, { initial: JSON.stringify(group) })
        verify(scope.ready, "scope made")
        return scope
    }
    function push(component, properties) {
        navigator.pushPage(component, Object.assign({ editorScope: scope, profileId: Override3Fixture.profileId,
                                                      host: host }, properties || {}))
            .then(value => { testCase.result = value; testCase.popped = true })
        tryVerify(() => navigator.depth === 2 && !navigator.busy)
        return navigator.currentItem
    }
    function memberRow(page, name) { return findChild(page, "memberRow_" + name) }

    function test_invalid_member_button_names_the_member() {
        openScope({ id: 1, name: "Mine", type: "select", proxies: ["Tokyo", "Gone"] })
        const page = push(editProxies)
        tryVerify(() => memberRow(page, "Gone") !== null)
        const button = findChild(memberRow(page, "Gone"), "invalidMemberButton")
        tryVerify(() => page.editor.rows.length === 2 && !page.editor.rows[1].valid)
        // A real press: the row's buttons must take taps though the row itself has none.
        Press.press(testCase, button.button)
        tryVerify(() => host.topDialog !== null)
        compare(host.topDialog.message, "Gone is an invalid proxy")
        verify(!host.topDialog.cancelable, "it asks nothing: Confirm alone")
    }

    function test_the_include_all_card_takes_taps_on_its_row_and_its_tip() {
        openScope({ id: 1, name: "Mine", type: "select", proxies: ["Tokyo"] })
        const page = push(editProxies)
        tryVerify(() => page.editor !== null)
        const before = page.editor.includeAll
        Press.press(testCase, () => findChild(page, "includeAllRow"))
        tryVerify(() => page.editor.includeAll !== before, Press.patience, "a tap on the row toggles")
        Press.press(testCase, () => findChild(page, "includeAllTipButton"))
        tryVerify(() => host.topDialog !== null, Press.patience, "the tip opens")
    }

    function test_leaving_soon_after_a_removal_still_removes() {
        openScope({ id: 1, name: "Mine", type: "select", proxies: ["Tokyo", "Osaka", "DIRECT"] })
        const page = push(editProxies)
        tryVerify(() => memberRow(page, "Osaka") !== null)
        Press.press(testCase, () => findChild(memberRow(page, "Osaka"), "removeMemberButton"))
        compare(page.editor.pendingRemovals, ["Osaka"])
        navigator.popPage()
        // The page commits what waits as it goes, with the pop: the removal is in once the pop is
        // over. (A machine slow enough to let the debounced commit come first cannot tell the two
        // apart; one fast enough tells a page that left it to the debounce.)
        tryVerify(() => navigator.depth === 1 && !navigator.busy, Press.patience, "the page popped")
        compare(JSON.stringify(scope.value.proxies), JSON.stringify(["Tokyo", "DIRECT"]))
    }

    function test_a_record_pops_with_its_url_while_a_download_runs() {
        const held = Override3Fixture.heldUrl
        openScope({ id: 1, name: "Mine", type: "select" })
        const page = push(iconPage, { icon: held })
        tryVerify(() => page.iconState && page.iconState.recordCount === 2)
        tryVerify(() => Override3Fixture.downloadsAsked() >= 1)
        const first = findChild(page, "iconRecord_0")
        Press.press(testCase, first)
        tryVerify(() => testCase.popped)
        compare(result, held + "?size=2", "the newest matching record")
    }

    function test_back_with_an_emptied_field_returns_the_empty_text() {
        openScope({ id: 1, name: "Mine", type: "select", icon: "https://icons.test/one.png" })
        const page = push(iconPage, { icon: "https://icons.test/one.png" })
        const field = findChild(page, "iconField")
        field.text = ""
        Press.press(testCase, () => findChild(page, "pageBack"))
        tryVerify(() => testCase.popped)
        compare(result, "")
    }

    function test_base64_text_gets_no_preview_and_comes_back_unchanged() {
        const data = "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg=="
        const asked = Override3Fixture.downloadsAsked()
        openScope({ id: 1, name: "Mine", type: "select" })
        const page = push(iconPage, { icon: data })
        wait(700)
        compare(findChild(page, "iconPreview").width, 0)
        compare(page.iconState.file, "")
        compare(Override3Fixture.downloadsAsked(), asked)
        Press.press(testCase, () => findChild(page, "pageBack"))
        tryVerify(() => testCase.popped)
        compare(result, data)
    }

    function test_marks_follow_the_text_scale_data() {
        return [{ tag: "1.4", scale: 1.4, size: 24 }, { tag: "0.8", scale: 0.8, size: 18 }, { tag: "1", scale: 1, size: 20 }]
    }
    function test_marks_follow_the_text_scale(data) {
        ThemeSource.textScaleFactor = data.scale
        const marks = createTemporaryObject(marksComponent, testCase)
        const check = findChild(marks, "check")
        fuzzyCompare(findChild(check, "checkIconGlyph").size, data.size, 1e-9)
        fuzzyCompare(check.width, data.size + 12, 1e-9, "6 on every side")
        fuzzyCompare(findChild(marks, "info").button.iconSize, data.size, 1e-9)
    }
}
