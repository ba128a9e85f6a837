import QtQuick
import QtTest
import Quenzit
import "../press.js" as Press

TestCase {
    id: testCase
    name: "TextWidgets"
    width: 400
    height: 400
    when: windowShown
    visible: true

    function cleanup() { L10n.localeSetting = "en" }

    // ---- LastUpdateTimeText ----------------------------------------------------------

    readonly property real fixedNow: Date.UTC(2025, 5, 1, 12, 0, 0)

    Component {
        id: agoComponent
        LastUpdateTimeText { now: () => testCase.fixedNow }
    }

    function test_relative_times() {
        L10n.localeSetting = "en"
        const second = 1000
        const day = 86400 * second
        const rows = [
            { ago: 59 * second, text: "Just now" },
            { ago: 61 * second, text: "1 minute ago" },
            { ago: 30 * day, text: "1 month ago" },
            { ago: 365 * day, text: "1 year ago" },
            { ago: -3600 * second, text: "Just now" },
            { ago: 3 * day, text: "3 days ago" },
        ]
        const label = createTemporaryObject(agoComponent, testCase)
        compare(label.text, "", "no moment, no text")
        for (const row of rows) {
            label.dateTime = fixedNow - row.ago
            compare(label.text, row.text, String(row.ago))
        }
        label.dateTime = new Date(fixedNow - 2 * 3600 * second)
        compare(label.text, "2 hours ago", "a Date works as well")
    }

    Component {
        id: tickComponent
        TickBuilder { interval: 30 }
    }

    function test_tick_builder_counts_while_it_exists() {
        const ticker = createTemporaryObject(tickComponent, testCase)
        compare(ticker.tick, 0)
        tryVerify(() => ticker.tick >= 2, Press.patience)
        ticker.interval = 40
        const before = ticker.tick
        tryVerify(() => ticker.tick > before, Press.patience)
    }

    // ---- SubscriptionInfoView ------------------------------------------------------

    Component {
        id: quotaComponent
        SubscriptionInfoView { width: 300 }
    }

    function test_subscription_quota_line() {
        const view = createTemporaryObject(quotaComponent, testCase)
        compare(view.visible, false)
        compare(view.implicitHeight, 0)
        view.subscriptionInfo = { upload: 100, download: 200, total: 0, expire: 0 }
        compare(view.visible, false, "total 0 shows nothing")
        compare(view.implicitHeight, 0)

        const GB = 1073741824
        view.subscriptionInfo = { upload: GB / 2, download: GB, total: 100 * GB, expire: 0 }
        verify(view.visible)
        compare(findChild(view, "quotaLine").text, "1.5GB / 100GB · Long term effective")
        compare(view.implicitHeight, 6 + 8 + findChild(view, "quotaLine").implicitHeight + 4)

        const expire = 1767268800  // 2026-01-01 12:00 UTC: the same date in every time zone but the extremes
        view.subscriptionInfo = { upload: 512, download: 512, total: 4096, expire: expire }
        const date = Qt.formatDate(new Date(expire * 1000), "yyyy-MM-dd")
        compare(findChild(view, "quotaLine").text, "1KB / 4KB · " + date)
    }

    // ---- EmojiText -----------------------------------------------------------------

    Component {
        id: emojiComponent
        EmojiText { width: 300 }
    }

    function test_emoji_text_escapes_markup_and_sets_emoji_apart() {
        const text = createTemporaryObject(emojiComponent, testCase, { text: "<b>bold</b> 🇯🇵" })
        const html = text.label.text
        verify(html.indexOf("<b>") < 0, html)
        verify(html.indexOf("&lt;b&gt;bold&lt;/b&gt;") >= 0, html)
        verify(html.indexOf("font-family:'" + Theme.emojiFamily + "'\">🇯🇵</span>") >= 0, html)
        const runs = WidgetRules.emojiRuns("👨‍👩‍👧‍👦 and 1️⃣")
        compare(runs.length, 3)
        compare(runs[0].emoji, true)
        compare(runs[1].text, " and ")
        compare(runs[2].emoji, true)
        compare(WidgetRules.emojiRuns("").length, 0)
    }

    // Text without emoji takes the plain layout, which limits its own lines; both show at most
    // `maxLines` and all of it without a limit.
    function test_emoji_text_shows_at_most_its_lines_data() {
        return [ { tag: "with emoji", emoji: " 😀", format: Text.RichText }, { tag: "plain", emoji: "", format: Text.PlainText } ]
    }
    function test_emoji_text_shows_at_most_its_lines(data) {
        const words = "one two three four five six seven eight nine ten eleven twelve thirteen" + data.emoji + " fourteen"
        const text = createTemporaryObject(emojiComponent, testCase, { text: words, width: 120, maxLines: 2 })
        compare(text.label.textFormat, data.format)
        verify(text.truncated)
        // Only the measured rich text needs a clip; plain text stops at its last line.
        compare(text.clip, data.format === Text.RichText)
        const twoLines = text.implicitHeight
        text.maxLines = 0
        verify(!text.truncated)
        compare(text.implicitHeight, text.label.implicitHeight)
        verify(twoLines < text.implicitHeight * 0.75, "two lines of " + text.label.lineCount)
    }

    // ---- TooltipText ---------------------------------------------------------------

    Component {
        id: tooltipComponent
        TooltipText {
            y: 150
            width: 300
            maximumLineCount: 1
            text: "Proxy group with a rather long name"
        }
    }

    function longPress(item) {
        mousePress(Press.ready(testCase, item), 5, item.height / 2)
        wait(1000)
        mouseRelease(item, 5, item.height / 2)
    }

    function test_tooltip_only_when_cut() {
        const label = createTemporaryObject(tooltipComponent, testCase)
        verify(!label.truncated)
        longPress(label)
        verify(!label.toolTip.visible, "a text that fits shows no tooltip")
        label.width = 60
        verify(label.truncated)
        longPress(label)
        tryVerify(() => label.toolTip.visible)
        compare(label.toolTip.text, "Proxy group with a rather long name")
        verify(label.toolTip.y < 0, "shown above the text")
    }

    // A window with the app's title bar band over its top 40 and an action at `actionY`.
    Component {
        id: barWindowComponent
        Window {
            property real titleBarHeight: 40
            property alias action: action
            property alias tip: tip
            width: 400
            height: 300
            visible: true
            CommonIconButton {
                id: action
                x: 300
                iconName: "replay"
                CommonToolTip { id: tip; text: "Reset" }
            }
        }
    }

    // Near the top the tooltip opens below its parent, clear of the title bar; elsewhere above.
    function test_tooltip_stays_below_the_title_bar_data() {
        return [
            { tag: "right under the title bar", actionY: 44, below: true },
            { tag: "lower down", actionY: 200, below: false },
        ]
    }

    function test_tooltip_stays_below_the_title_bar(data) {
        const window = createTemporaryObject(barWindowComponent, testCase)
        window.action.y = data.actionY
        tryVerify(() => window.visible)
        window.tip.open()
        tryVerify(() => window.tip.opened)
        const top = window.tip.background.mapToItem(null, 0, 0).y
        const actionTop = window.action.mapToItem(null, 0, 0).y
        if (data.below) {
            verify(top >= actionTop + window.action.height, "below the action: " + top)
        } else {
            verify(top + window.tip.height <= actionTop, "above the action: " + top)
        }
        verify(top >= window.titleBarHeight, "clear of the title bar: " + top)
        window.tip.close()
    }

    // ---- ScrollToEndBox ------------------------------------------------------------

    property int cancels: 0

    Component {
        id: endComponent
        ScrollToEndBox {
            id: box
            width: 200
            height: 200
            controller: list
            onCancelToEnd: testCase.cancels += 1
            property alias list: list
            ListView {
                id: list
                anchors.fill: parent
                model: 50
                delegate: Item { width: 200; height: 30 }
            }
        }
    }

    function endOf(list) { return list.originY + list.contentHeight - list.height }

    function test_scroll_to_end_box() {
        cancels = 0
        const items = Array.from({ length: 50 }, (_, i) => i)
        const box = createTemporaryObject(endComponent, testCase, { dataSource: items })
        const list = box.list
        wait(300)
        compare(list.contentY, 0, "off: nothing happens")

        // Turning it on jumps to the end although the items are the same.
        box.enable = true
        verify(box.jumping)
        tryCompare(list, "contentY", endOf(list), Press.patience)
        tryCompare(box, "jumping", false)

        // Unchanged items (a new list with the same elements) do not scroll.
        list.contentY = 0
        box.dataSource = items.slice()
        wait(400)
        compare(list.contentY, 0)

        // Changed items do.
        box.dataSource = items.concat([50])
        tryCompare(list, "contentY", endOf(list), Press.patience)
        compare(cancels, 0, "moving on its own cancels nothing")
    }

    function test_a_user_scroll_during_the_jump_does_not_cancel() {
        cancels = 0
        const box = createTemporaryObject(endComponent, testCase, { dataSource: [1, 2, 3] })
        const list = box.list
        box.enable = true
        verify(box.jumping)
        list.flick(0, 800)
        tryCompare(box, "jumping", false, Press.patience)
        tryCompare(list, "moving", false, Press.patience)
        compare(cancels, 0)

        // Afterwards a user's scroll reports.
        list.flick(0, 2000)
        tryVerify(() => testCase.cancels > 0, Press.patience)
    }

    // ---- Compact variants ----------------------------------------------------------

    Component {
        id: compactComponent
        Row {
            property alias plain: plain
            property alias compact: compact
            property alias filled: filled
            property alias field: field
            CommonIconButton { id: plain; iconName: "edit" }
            CommonMinIconButtonTheme {
                CommonIconButton { id: compact; iconName: "edit" }
            }
            CommonMinFilledButtonTheme {
                Row { CommonFilledButton { id: filled; text: "Go" } }
            }
            CommonTextField { id: field; background: NoInputBorder {} }
            property alias rightField: rightField
            CommonTextField {
                id: rightField
                width: 300
                background: NoInputBorder {}
                horizontalAlignment: TextInput.AlignRight
                placeholderText: "Optional"
            }
        }
    }

    function test_compact_and_borderless_variants() {
        const row = createTemporaryObject(compactComponent, testCase)
        compare(row.plain.compact, false)
        compare(row.compact.compact, true)
        compare(row.compact.leftPadding, 4)
        compare(row.compact.topPadding, 0)
        compare(row.compact.iconSize, 20)
        verify(row.compact.implicitHeight < row.plain.implicitHeight)
        compare(row.filled.compact, true)
        compare(row.filled.leftPadding, 8)
        compare(row.filled.topPadding, 0)
        compare(row.field.background.implicitWidth, 0)
        compare(row.field.background.implicitHeight, 0)
        compare(row.field.leftPadding, 0)
    }

    // An inline field that right-aligns its text shows its hint at the right edge too, where the
    // text will stand, not right after the row's title.
    function test_a_right_aligned_field_shows_its_hint_at_the_right() {
        const row = createTemporaryObject(compactComponent, testCase)
        const field = row.rightField
        const hint = findChild(field, "placeholder")
        verify(hint.visible)
        compare(hint.text, "Optional")
        compare(hint.width, field.width)
        compare(hint.effectiveHorizontalAlignment, Text.AlignRight)
        verify(hint.contentWidth < field.width / 2)
    }

    // ---- CommonChip ----------------------------------------------------------------

    property int chipPresses: 0

    Component {
        id: chipComponent
        CommonChip { label: "example.com"; onPressed: testCase.chipPresses += 1 }
    }

    function test_chip_types() {
        chipPresses = 0
        const action = createTemporaryObject(chipComponent, testCase)
        Press.press(testCase, action)
        compare(chipPresses, 1)
        const removable = createTemporaryObject(chipComponent, testCase, { type: "delete", y: 50 })
        Press.press(testCase, removable, { x: 10 })
        compare(chipPresses, 1, "the label of a delete chip is not the button")
        Press.press(testCase, () => findChild(removable, "chipDelete"))
        compare(chipPresses, 2)
    }
}
