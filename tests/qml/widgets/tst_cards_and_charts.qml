import QtQuick
import QtTest
import Quenzit
import "../press.js" as Press

TestCase {
    id: testCase
    name: "CardsAndCharts"
    width: 600
    height: 600
    when: windowShown
    visible: true

    property int taps: 0

    Component {
        id: cardComponent
        CommonCard {
            width: 200
            height: 80
            type: "plain"
        }
    }

    function hexOf(color) { return color.toString().slice(1).toLowerCase() }

    function test_card_without_action_never_turns_active() {
        const idle = createTemporaryObject(cardComponent, testCase, { x: 10, y: 10 })
        verify(!idle.tappable)
        mouseMove(idle, 100, 40)
        mousePress(idle, 100, 40)
        verify(!idle.active, "no hover or press look without a tap action")
        compare(idle.borderColor, Theme.surfaceContainerHighest)
        mouseRelease(idle, 100, 40)

        taps = 0
        const live = createTemporaryObject(cardComponent, testCase,
            { x: 10, y: 200, tapAction: () => testCase.taps += 1 })
        mouseMove(live, 100, 40)
        tryVerify(() => live.active)
        compare(live.borderColor, Theme.opacity60(Theme.primary))
        Press.press(testCase, live, { x: 100, y: 40 })
        compare(taps, 1)
    }

    Component {
        id: cardHoldingASwitch
        CommonCard {
            id: heldSwitchCard
            width: 200
            height: 80
            property alias toggle: toggle
            property int wishes: 0
            CommonSwitch { id: toggle; onToggledTo: heldSwitchCard.wishes += 1 }
        }
    }

    // Only the card is inert without a tap action: what it holds still takes input.
    function test_card_without_action_leaves_its_children_usable() {
        const card = createTemporaryObject(cardHoldingASwitch, testCase, { x: 10, y: 400 })
        verify(card.toggle.enabled)
        Press.press(testCase, card.toggle)
        compare(card.wishes, 1)
    }

    function test_card_shape() {
        const square = createTemporaryObject(cardComponent, testCase, { radius: 0 })
        compare(square.background.topLeftRadius, 0)
        const shaped = createTemporaryObject(cardComponent, testCase,
            { radius: 30, shape: { topLeft: 12, bottomRight: 12, border: false } })
        compare(shaped.background.topLeftRadius, 12)
        compare(shaped.background.topRightRadius, 0, "a shape ignores radius")
        compare(shaped.background.borderWidth, 0)
    }

    Component {
        id: tallCard
        CommonCard {
            width: 200
            height: 90
            type: "filled"
            tapAction: () => {}
            info: Info { label: "Header" }
            Rectangle { objectName: "tall"; width: 100; height: 300 }
        }
    }

    function test_tall_child_shrinks_not_the_header() {
        const card = createTemporaryObject(tallCard, testCase)
        const header = card.header
        verify(header.visible)
        compare(header.height, header.implicitHeight)
        compare(card.contentItem.height, 90)
        verify(card.contentItem.clip)
        // The child's box is what is left under the header.
        compare(card.contentItem.children[1].height, 90 - header.height)
    }

    Component {
        id: headerComponent
        InfoHeader { width: 300; info: Info { label: "Label" } }
    }
    Component {
        id: headerWithActions
        InfoHeader {
            width: 300
            info: Info { label: "Label" }
            CommonIconButton { iconName: "edit" }
        }
    }

    function test_info_header_insets_and_tooltip() {
        const plain = createTemporaryObject(headerComponent, testCase)
        compare(plain.topInset, 16)
        compare(plain.bottomInset, 16)
        const withActions = createTemporaryObject(headerWithActions, testCase)
        compare(withActions.topInset, 8)
        compare(withActions.bottomInset, 8)

        verify(!plain.label.truncated)
        const cut = createTemporaryObject(headerComponent, testCase,
            { width: 90, y: 300, info: Qt.createQmlObject("import Quenzit; Info { label: 'A label that cannot fit here' }", testCase) })
        tryVerify(() => cut.label.truncated)
        mousePress(Press.ready(testCase, cut.label), 10, 5)
        tryVerify(() => cut.label.toolTip.opened, Press.patience)
        mouseRelease(cut.label, 10, 5)
        cut.label.toolTip.close()
    }

    Component {
        id: illustration
        ProxyEmptyIllustration {}
    }
    Component {
        id: missing
        EmptyIllustration { asset: "missing.svg" }
    }

    function test_illustration_follows_the_scheme() {
        ThemeSource.dark = false
        const drawing = createTemporaryObject(illustration, testCase)
        compare(drawing.drawing.status, "ready")
        verify(drawing.drawing.svgText.indexOf("#" + hexOf(Theme.primary)) >= 0)
        verify(drawing.drawing.svgText.indexOf("#6750A4") < 0)
        ThemeSource.dark = true
        verify(drawing.drawing.svgText.indexOf("#" + hexOf(Theme.primary)) >= 0, "dark primary")
        verify(drawing.drawing.svgText.indexOf("#" + hexOf(Theme.surface)) >= 0, "dark surface")
        ThemeSource.dark = false

        const broken = createTemporaryObject(missing, testCase)
        compare(broken.drawing.status, "error")
        verify(findChild(broken, "errorIcon").visible)
        compare(broken.width, 200, "the backdrop keeps its box")
    }

    Component {
        id: donut
        DonutChart { width: 120; height: 120; duration: 100 }
    }

    function test_donut_draws_and_animates() {
        const chart = createTemporaryObject(donut, testCase,
            { chartData: [{ value: 0, color: "red" }, { value: 0, color: "blue" }] })
        tryCompare(chart.painter, "paintedArcs", 2)
        chart.chartData = [{ value: 1, color: "red" }, { value: 2, color: "blue" }, { value: 3, color: "green" }]
        verify(chart.progress < 1, "a new list runs the animation")
        tryCompare(chart, "progress", 1)
        tryCompare(chart.painter, "paintedArcs", 3)
        chart.chartData = []
        tryCompare(chart.painter, "paintedArcs", 0)
    }

    Component {
        id: loading
        CommonCircleLoading {}
    }

    function test_loading_side() {
        compare(createTemporaryObject(loading, testCase).width, 32)
        compare(createTemporaryObject(loading, testCase, { maxWidth: 50 }).width, 50)
        compare(createTemporaryObject(loading, testCase, { maxWidth: 50, maxHeight: 20 }).height, 20)
    }
}
