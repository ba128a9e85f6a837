import QtQuick
import QtTest
import Quenzit
import "../press.js" as Press

TestCase {
    id: testCase
    name: "OverrideModes"
    width: 800
    height: 900
    visible: true
    when: windowShown

    Component { id: hostComponent; DialogHost { anchors.fill: parent; z: 10 } }
    Component { id: navigatorComponent; BaseNavigator { anchors.fill: parent } }
    Component { id: homePage; Item {} }
    Component { id: pageComponent; OverwritePage {} }
    Component { id: fakeScriptsPage; Item { objectName: "fakeScriptsPage"; property var host; property var containerHandle } }

    property var host: null
    property var navigator: null

    readonly property string fullConfig: JSON.stringify({
        "proxies": [{ "name": "A", "type": "ss" }],
        "proxy-groups": [{ "name": "G1", "type": "select", "proxies": ["A"] },
                         { "name": "G2", "type": "select", "proxies": ["G1"] }],
        "rules": ["DOMAIN,one.test,G1", "DOMAIN,two.test,DIRECT", "MATCH,G2"],
        "proxyTypeMap": {}
    })

    function init() {
        host = createTemporaryObject(hostComponent, testCase)
        navigator = createTemporaryObject(navigatorComponent, testCase, { initialItem: homePage })
    }

    function openPage(profileId, properties) {
        const props = Object.assign({ profileId: profileId, host: host, containerHandle: OverrideFixture.handle },
                                    properties || {})
        navigator.pushPage(pageComponent, props)
        tryVerify(() => navigator.depth === 2 && navigator.currentItem && navigator.currentItem.content)
        tryVerify(() => !navigator.busy)
        return navigator.currentItem
    }

    // Presses `target` (an item, or a function that looks it up, again at each look: a delivery
    // may build it anew, as the script list is rebuilt whenever the scripts are delivered again,
    // and a stored write's query can briefly bring back the list as it was before the next write)
    // once it can take the press (press.js); the caller waits for what the press causes.
    function tap(target, what) {
        Press.press(testCase, target, { what: what })
    }

    function scriptCard(page, index) { return findChild(page.content, "scriptCard" + index) }
    function tapCard(page, index) { tap(() => scriptCard(page, index), "script card " + index) }

    function test_script_choice_toggles_and_survives_mode_switches() {
        const id = OverrideFixture.newProfile("Scripts")
        let page = openPage(id, { scriptsPage: fakeScriptsPage })
        tap(findChild(page, "modeCard_script"))
        tryCompare(page.content, "objectName", "scriptContent")
        compare(scriptCard(page, 0), null, "no scripts: only the header and the entry")
        verify(findChild(page.content, "configureScriptEntry"))

        const a = OverrideFixture.putScript("A")
        const b = OverrideFixture.putScript("B")
        tryVerify(() => OverrideFixture.storedScriptCount() === 2)
        tryVerify(() => scriptCard(page, 1) !== null)
        findChild(scriptCard(page, 0), "scriptRadio").chose(a)
        tryCompare(page.controller, "scriptId", a)
        tapCard(page, 1)
        tryCompare(page.controller, "scriptId", b)
        verify(findChild(scriptCard(page, 1), "scriptRadio").isChosen)
        verify(!findChild(scriptCard(page, 0), "scriptRadio").isChosen)
        tryVerify(() => OverrideFixture.storedScriptId(id) === b)

        tapCard(page, 1)
        tryCompare(page.controller, "scriptId", "")
        tryVerify(() => OverrideFixture.storedScriptId(id) === "")
        tapCard(page, 1)
        tryCompare(page.controller, "scriptId", b)

        tap(findChild(page, "modeCard_standard"))
        tryCompare(page.content, "objectName", "standardContent")
        tap(findChild(page, "modeCard_script"))
        tryCompare(page.content, "objectName", "scriptContent")
        tryVerify(() => scriptCard(page, 1) !== null)
        verify(findChild(scriptCard(page, 1), "scriptRadio").isChosen)

        // The chosen script deleted elsewhere: nothing chosen, the stored id stays.
        OverrideFixture.deleteScript(b)
        tryVerify(() => scriptCard(page, 1) === null)
        verify(!findChild(scriptCard(page, 0), "scriptRadio").isChosen)
        compare(page.controller.scriptId, b)

        tap(() => {
            const entry = findChild(page.content, "configureScriptEntry")
            return entry ? entry.card : null
        }, "the entry to the scripts")
        tryVerify(() => navigator.depth === 3 && !navigator.busy)
        compare(navigator.currentItem.objectName, "fakeScriptsPage")
        OverrideFixture.deleteScript(a)
    }

    function test_quick_fill_offer_cancel_confirm_and_live_counts() {
        const id = OverrideFixture.newProfile("Custom")
        OverrideFixture.setConfig(id, fullConfig)
        const page = openPage(id)
        tap(findChild(page, "modeCard_custom"))
        tryCompare(page.content, "objectName", "customContent")
        tryCompare(page.controller, "proxyGroupCount", 0)
        tryCompare(page.controller, "customRuleCount", 0)
        tryVerify(() => findChild(page.content, "quickFillBanner").visible)

        tap(findChild(page.content, "quickFillButton"))
        tryVerify(() => host.topDialog !== null)
        compare(host.topDialog.message, "Existing data will be overwritten after confirmation")
        tap(findChild(host.topDialog, "cancelButton"))
        tryVerify(() => host.topDialog === null)
        wait(100)
        compare(OverrideFixture.storedCustomGroups(id).length, 0, "Cancel writes nothing")

        tap(findChild(page.content, "quickFillButton"))
        tryVerify(() => host.topDialog !== null)
        host.dismissTop()
        tryVerify(() => host.topDialog === null)
        wait(100)
        compare(OverrideFixture.storedCustomGroups(id).length, 0, "a dismissal writes nothing")

        tap(findChild(page.content, "quickFillButton"))
        tryVerify(() => host.topDialog !== null)
        tap(findChild(host.topDialog, "confirmButton"))
        tryCompare(page.controller, "proxyGroupCount", 2)
        tryCompare(page.controller, "customRuleCount", 3)
        verify(!findChild(page.content, "quickFillBanner").visible)
        compare(OverrideFixture.storedCustomGroups(id), ["G1", "G2"])
        const stored = OverrideFixture.storedCustomRules(id)
        compare(stored.length, 3)
        compare([stored[0], stored[1]], ["one.test", "two.test"], "in the configuration's order")
        compare(findChild(page.content, "ruleCount").count, 3)

        OverrideFixture.putCustomRule(id, "DOMAIN,three.test,G1")
        tryCompare(page.controller, "customRuleCount", 4)

        // Custom → standard → custom shows the same counts.
        tap(findChild(page, "modeCard_standard"))
        tryCompare(page.content, "objectName", "standardContent")
        tap(findChild(page, "modeCard_custom"))
        tryCompare(page.content, "objectName", "customContent")
        tryCompare(page.controller, "proxyGroupCount", 2)
        tryCompare(page.controller, "customRuleCount", 4)
    }

    function test_offer_for_missing_rules_replaces_the_groups_too() {
        const id = OverrideFixture.newProfile("Groups only")
        OverrideFixture.setConfig(id, fullConfig)
        OverrideFixture.putCustomGroup(id, "Own")
        const page = openPage(id)
        tap(findChild(page, "modeCard_custom"))
        tryCompare(page.controller, "proxyGroupCount", 1)
        tryCompare(page.controller, "customRuleCount", 0)
        tryVerify(() => findChild(page.content, "quickFillBanner").visible)
        tap(findChild(page.content, "quickFillButton"))
        tryVerify(() => host.topDialog !== null)
        tap(findChild(host.topDialog, "confirmButton"))
        tryCompare(page.controller, "customRuleCount", 3)
        tryCompare(page.controller, "proxyGroupCount", 2)
        compare(OverrideFixture.storedCustomGroups(id), ["G1", "G2"])
    }

    function test_configuration_without_groups_or_rules_never_offers() {
        const id = OverrideFixture.newProfile("Bare")
        OverrideFixture.setConfig(id, JSON.stringify({ "proxies": [{ "name": "A", "type": "ss" }] }))
        const page = openPage(id)
        tap(findChild(page, "modeCard_custom"))
        tryCompare(page.controller, "proxyGroupCount", 0)
        tryCompare(page.controller, "customRuleCount", 0)
        wait(200)
        verify(!page.controller.bannerShown)
        verify(!findChild(page.content, "quickFillBanner").visible)
    }

    function test_entries_ask_for_the_custom_pages() {
        const id = OverrideFixture.newProfile("Entries")
        const page = openPage(id, { proxyGroupsPage: null })
        tap(findChild(page, "modeCard_custom"))
        tryCompare(page.content, "objectName", "customContent")
        const requests = []
        page.content.pushRequested.connect((name, profileId) => requests.push(name + ":" + profileId))
        // The entries are built with the custom content; on a loaded machine they may come a frame
        // after it.
        const entryCard = name => {
            const entry = findChild(page.content, name)
            return entry ? entry.card : null
        }
        tryVerify(() => entryCard("proxyGroupEntry") && entryCard("ruleEntry"))
        tap(entryCard("proxyGroupEntry"))
        tap(entryCard("ruleEntry"))
        compare(requests, ["proxyGroups:" + id, "rules:" + id])
    }
}
