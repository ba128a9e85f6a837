import QtQuick
import QtTest
import Quenzit

// The account home's layout switch, node text and no-plan offer.
Item {
    id: scene
    width: 800
    height: 900

    Component {
        id: homeComponent
        AccelHomePage {}
    }

    TestCase {
        name: "AccelHomePage"
        when: windowShown

        function findNamed(item, name) {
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

        function test_cards_stack_below_520_wide() {
            const cases = [[519 + 48, 1], [520 + 48, 2]]
            for (const [width, columns] of cases) {
                const page = createTemporaryObject(homeComponent, scene, { width: width, height: 800 })
                tryVerify(() => !page.controller.loading)
                const grid = findNamed(page, "cardsGrid")
                verify(grid)
                compare(grid.columns, columns, "width " + width)
            }
        }

        function test_direct_mode_reads_choose_a_node() {
            const page = createTemporaryObject(homeComponent, scene, { width: 600, height: 800, groupCount: 0 })
            tryVerify(() => !page.controller.loading)
            compare(findNamed(page, "nodeName").text, "点击选择接入点")
            page.groupCount = 1
            compare(findNamed(page, "nodeName").text, "自动选择")
            page.selectedNode = "东京"
            compare(findNamed(page, "nodeName").text, "东京")
        }

        function test_power_without_plan_offers_plans() {
            const page = createTemporaryObject(homeComponent, scene, { width: 600, height: 800 })
            tryVerify(() => !page.controller.loading)
            page.tapPower()
            const action = findNamed(page, "messageBarAction")
            tryVerify(() => action.visible)
            compare(action.text, "去购买")
            compare(findNamed(page, "expireText").text, "暂无套餐")
            compare(findNamed(page, "remainingText").text, "剩余流量: 0 GB")
        }
    }
}
