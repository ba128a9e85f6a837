import QtQuick
import QtTest
import Quenzit

// The user centre asks for the reload rule only when shown again, never on its own redraws, and
// lists the support entries its controller allows.
Item {
    id: scene
    width: 800
    height: 1000

    Component { id: stubComponent; ProfileControllerStub {} }
    Component {
        id: navigatedPage
        BaseNavigator {
            anchors.fill: parent
            property var stub: null
            initialItem: ProfilePage { controller: stub; pagesFolder: Qt.resolvedUrl(".") }
        }
    }

    Component {
        id: ownFolderPage
        ProfilePage { controller: ProfileControllerStub {} }
    }

    TestCase {
        name: "ProfilePage"
        when: windowShown

        function findNamed(item, name) {
            if (!item)
                return null
            if (item.objectName === name)
                return item
            for (let i = 0; i < item.children.length; ++i) {
                const found = findNamed(item.children[i], name)
                if (found)
                    return found
            }
            if (item.contentItem && item.contentItem !== item) {
                const inContent = findNamed(item.contentItem, name)
                if (inContent)
                    return inContent
            }
            return null
        }
        function made() {
            const stub = createTemporaryObject(stubComponent, scene)
            const nav = createTemporaryObject(navigatedPage, scene, { stub: stub })
            tryVerify(() => nav.currentItem !== null)
            return { stub: stub, nav: nav, page: nav.currentItem }
        }

        function test_redraws_of_its_own_loads_ask_for_nothing() {
            const world = made()
            compare(world.stub.starts, 1)
            for (let i = 0; i < 5; ++i) {
                world.stub.loading = true
                world.stub.changed()
                world.stub.loading = false
                world.stub.changed()
            }
            wait(0)
            compare(world.stub.reloadChecks, 0)
        }

        function test_closing_a_pushed_page_applies_the_reload_rule() {
            const world = made()
            world.page.openAccountPage("PushedStub.qml")
            tryCompare(world.nav, "depth", 2)
            compare(world.stub.reloadChecks, 0)
            world.nav.popPage()
            tryCompare(world.stub, "reloadChecks", 1)

            // A page that is not built yet pushes nothing and says so.
            world.page.openAccountPage("NotThere.qml")
            compare(world.nav.depth, 1)
        }

        // The pages live in their screens' folders; a page moved without its entry would leave the
        // entry saying the page is not there.
        function test_each_entry_names_a_page_the_module_holds() {
            const page = createTemporaryObject(ownFolderPage, scene)
            const entries = Object.keys(page.entryPages)
            compare(entries.sort(), ["invite", "orders", "overwrite", "tickets", "tools", "traffic", "wallet"])
            for (const entry of entries) {
                const component = Qt.createComponent(page.pagesFolder + page.entryPages[entry])
                compare(component.status, Component.Ready, entry + ": " + component.errorString())
            }
        }

        function test_support_entries_follow_the_controller() {
            const world = made()
            verify(!findNamed(world.page, "supportGroup"))
            verify(!findNamed(world.page, "supportChat"))
            verify(!findNamed(world.page, "supportWebsite"))
            world.stub.hasGroupLink = true
            world.stub.hasCustomerService = true
            world.stub.hasWebsite = true
            tryVerify(() => findNamed(world.page, "supportGroup") !== null)
            verify(findNamed(world.page, "supportChat"))
            verify(findNamed(world.page, "supportWebsite"))
            verify(findNamed(world.page, "supportUpdate"))
        }
    }
}
