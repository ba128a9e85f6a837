import QtQuick
import QtTest
import Quenzit
import "../press.js" as Press

TestCase {
    id: testCase
    name: "TabBarAndGrid"
    width: 500
    height: 400
    when: windowShown
    visible: true

    Component {
        id: barComponent
        CommonTabBar {
            property var reports: []
            width: 302
            segments: [{ value: "rule", label: "Rule" }, { value: "global", label: "Global" },
                { value: "direct", label: "Direct" }]
            selectedValue: "rule"
            onValueChanged: value => reports = reports.concat([value])
        }
    }

    function createBar() {
        const bar = createTemporaryObject(barComponent, testCase)
        tryVerify(() => bar.control.layoutCount > 0 && !isPolishScheduled(bar.control))
        return bar
    }

    function test_layout_is_three_equal_segments() {
        const bar = createBar()
        compare(bar.control.height, 28)
        compare(bar.control.segmentAt(100), 0)
        compare(bar.control.segmentAt(100.5), 1)
        compare(bar.control.segmentAt(500), 2)
        verify(bar.baselineOffset > 0 && bar.baselineOffset < 28, "the labels' baseline")
        tryVerify(() => bar.control.paintCount > 0)
        compare(bar.control.thumbRect, Qt.rect(-1, 0, 102, 28))
    }

    function test_tap_reports_and_the_thumb_follows_the_owner() {
        const bar = createBar()
        mousePress(Press.ready(testCase, bar.control), 150, 14)
        compare(bar.control.pressedIndex, 1)
        mouseRelease(bar.control, 150, 14)
        compare(bar.reports, ["global"])
        compare(bar.control.highlightedIndex, 0, "the bar waits for its owner")
        // The owner takes the value: the thumb springs over and settles on it, by repaints alone.
        const layouts = bar.control.layoutCount
        const paints = bar.control.paintCount
        bar.selectedValue = "global"
        compare(bar.control.highlightedIndex, 1)
        tryVerify(() => !bar.control.animating)
        verify(bar.control.paintCount > paints + 1)
        compare(bar.control.layoutCount, layouts)
        tryCompare(bar.control, "thumbRect", Qt.rect(100, 0, 102, 28))

        Press.press(testCase, bar.control, { x: 150, y: 14 })
        compare(bar.reports, ["global"], "the selected segment reports nothing")
    }

    function test_thumb_drag_reports_once() {
        const bar = createBar()
        mousePress(Press.ready(testCase, bar.control), 50, 14)
        verify(bar.control.thumbDragging)
        mouseMove(bar.control, 120, 14)
        mouseMove(bar.control, 180, 14)
        mouseMove(bar.control, 260, 14)
        compare(bar.control.highlightedIndex, 2)
        tryVerify(() => bar.control.thumbScale < 0.96)
        compare(bar.reports, [])
        mouseRelease(bar.control, 260, 14)
        compare(bar.reports, ["direct"])
        tryVerify(() => !bar.control.animating)
        compare(bar.control.thumbScale, 1)
    }

    function test_long_press_hands_over_to_the_drag() {
        const bar = createBar()
        bar.selectedValue = undefined
        mousePress(Press.ready(testCase, bar.control), 250, 14)
        tryVerify(() => bar.control.highlightedIndex === -1)
        wait(600) // held past the long-press time
        mouseRelease(bar.control, 250, 14)
        compare(bar.reports, ["direct"])
        compare(bar.control.highlightedIndex, 2, "the drag end moved the highlight")
    }

    function test_accessibility_tap_repeats_the_selection() {
        const bar = createBar()
        bar.control.accessibilityTap(0)
        compare(bar.reports, ["rule"])
    }

    Component {
        id: gridComponent
        CommonGrid {
            width: 400
            crossAxisCount: 4
            mainAxisSpacing: 8
            crossAxisSpacing: 0
            property alias third: third
            GridItem { crossAxisCellCount: 2; Rectangle { implicitHeight: 100 } }
            GridItem { crossAxisCellCount: 2; Rectangle { implicitHeight: 50 } }
            GridItem { id: third; crossAxisCellCount: 2; Rectangle { implicitHeight: 30 } }
        }
    }

    function test_grid_places_and_lays_out_again_only_on_change() {
        const grid = createTemporaryObject(gridComponent, testCase)
        tryVerify(() => grid.layoutCount > 0 && !isPolishScheduled(grid))
        compare(grid.third.x, 200)
        compare(grid.third.y, 58)
        compare(grid.third.width, 200)
        compare(grid.height, 100)
        verify(!grid.overflow)
        verify(!grid.clip)

        const before = grid.layoutCount
        grid.third.crossAxisCellCount = 2
        verify(!isPolishScheduled(grid), "an equal span lays nothing out")
        grid.third.crossAxisCellCount = 4
        tryVerify(() => grid.layoutCount > before && !isPolishScheduled(grid))
        compare(grid.third.x, 0)
        compare(grid.third.y, 108)
        compare(grid.third.width, 400)

        grid.height = 50
        verify(grid.overflow)
        verify(grid.clip, "clipped only on overflow")
    }
}
