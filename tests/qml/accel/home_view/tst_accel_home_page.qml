import QtQuick
import QtTest
import Quenzit

// The account home's layout switch, node text and no-plan offer, and its layout settling in one
// pass while the text grows in a narrow window.
Item {
    id: scene
    width: 800
    height: 900

    Component {
        id: homeComponent
        AccelHomePage {}
    }

    // A loaded account as the home shows it: two notices whose titles wrap in a narrow window, and
    // a summary whose one line stops fitting at some text scale.
    Component {
        id: loadedController
        QtObject {
            property bool loading: false
            property bool refreshing: false
            property var notices: [{ title: "春季优惠：全部套餐九折", content: "" },
                { title: "节点维护通知", content: "" }]
            property string expireText: "有效期还剩 44 天"
            property string remainingText: "117.3 GB"
            property bool pageShown: false
            property bool pageCovered: false
            signal message(string text, string kind, int durationMs)
            signal popupNotice(int index)
            function start() {}
            function stepFor(height) { return 24 }
            function sideBySideAt(width) { return width >= 520 }
            function nodeLabelFor(groupCount, selected) { return selected }
        }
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

        function cleanup() {
            ThemeSource.textScaleFactor = 1
        }

        function loadedPage(width) {
            return createTemporaryObject(homeComponent, scene,
                { width: width, height: 800, controller: createTemporaryObject(loadedController, scene) })
        }

        // The width of the summary's one line at a text scale, on a page wide enough for it.
        function summaryLine(percent) {
            ThemeSource.textScaleFactor = percent / 100
            const text = findNamed(loadedPage(1280), "remainingText")
            waitForItemPolished(text.parent.parent.parent)
            return text.parent.parent.width
        }

        // The summary's switch to two lines is decided before the page lays itself out: decided
        // a pass late, its one line widened the whole column for that pass and rewrapped the notice
        // titles, and the column gave up ("Polish loop detected") half laid out.
        function test_text_growing_in_a_narrow_window_settles_in_one_pass() {
            failOnWarning(/Polish loop|binding loop/i)
            // Page widths where the line fits at 100 % and stops fitting on the way to 140 %, as
            // at 400 wide with the app's fonts.
            const shortest = summaryLine(100)
            const longest = summaryLine(140)
            verify(longest > shortest + 20)
            for (const part of [0.1, 0.3, 0.5, 0.7, 0.9]) {
                const width = Math.round(shortest + part * (longest - shortest)) + 48
                ThemeSource.textScaleFactor = 1
                const page = loadedPage(width)
                const node = findNamed(page, "nodeCard")
                const banner = findNamed(page, "noticeBanner")
                const summaryText = findNamed(page, "remainingText")
                verify(node && banner && summaryText)
                // Every width the node card is given, the passes in between included.
                let widest = node.width
                node.widthChanged.connect(() => widest = Math.max(widest, node.width))
                const columns = []
                for (let percent = 100; percent <= 140; percent += 5) {
                    ThemeSource.textScaleFactor = percent / 100
                    waitForItemPolished(node.parent)
                    const where = "at " + width + " wide, text " + percent + " %"
                    // Nothing in the column is laid out wider than the page leaves it, not even
                    // for one pass.
                    compare(widest, width - 48, where)
                    compare(node.width, width - 48, where)
                    compare(banner.width, width - 48 - 12 - 44, where)
                    const summary = summaryText.parent.parent
                    verify(summary.width <= width - 48, where + ": the summary is " + summary.width + " wide")
                    columns.push(summary.columns)
                }
                // The sweep crosses the text size where the summary takes two lines.
                compare([columns[0], columns[columns.length - 1]], [3, 1], "summary columns at " + width + " wide")
            }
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
