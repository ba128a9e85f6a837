import QtQuick
import QtTest
import Quenzit
import "../press.js" as Press

TestCase {
    id: testCase
    name: "SuperGrid"
    width: 500
    height: 400
    when: windowShown
    visible: true

    Component {
        id: gridComponent
        SuperGrid {
            property int updates: 0
            y: 20
            width: 400
            crossAxisCount: 4
            items: [{ label: "A" }, { label: "B" }, { label: "C" }, { label: "D" }]
            delegate: Rectangle {
                implicitHeight: 50
                color: "lightsteelblue"
                property string label: modelData ? modelData.label : ""
            }
            onUpdated: updates += 1
        }
    }

    function labels(grid) { return grid.childrenData().map(item => item.label) }

    function createGrid() {
        const grid = createTemporaryObject(gridComponent, testCase)
        tryVerify(() => grid.grid.layoutCount > 0 && !isPolishScheduled(grid.grid))
        compare(grid.updates, 1, "creation counts as a change")
        return grid
    }

    function test_drag_a_onto_d_shifts_the_others() {
        const grid = createGrid()
        mousePress(Press.ready(testCase, grid), 50, 25)
        for (let x = 60; x <= 350; x += 10)
            mouseMove(grid, x, 25)
        // The hover lands 300 ms after the pointer entered D; then the drop.
        tryVerify(() => grid.gridState.displacement(4).x < -99, Press.patience)
        mouseRelease(grid, 350, 25)
        compare(labels(grid), ["B", "C", "D", "A"], "the owner reads the new order at the drop")
        verify(grid.gridState.flying)
        let settled = false
        grid.isTransformCompleter().then(() => settled = true)
        tryVerify(() => settled && !grid.gridState.flying, 5000)
        compare(grid.updates, 2)
        compare(labels(grid), ["B", "C", "D", "A"])
    }

    function test_release_before_the_hover_keeps_the_order() {
        const grid = createGrid()
        mousePress(Press.ready(testCase, grid), 250, 25)
        mouseMove(grid, 270, 25)
        mouseMove(grid, 350, 25)
        mouseRelease(grid, 350, 25)
        tryVerify(() => !grid.gridState.flying, 5000)
        compare(labels(grid), ["A", "B", "C", "D"])
        compare(grid.updates, 2, "a drop always reports")
    }

    function test_badges_delete_the_pressed_cards() {
        const grid = createGrid()
        // Badges stick out 8 beyond each card's top-right corner: B's at (200 + 8 - 12, -8 + 12).
        // Both at once, before the cards close up.
        Press.press(testCase, grid, { x: 196, y: 4 })
        mouseClick(grid, 296, 4)
        tryVerify(() => labels(grid).length === 2, Press.patience)
        compare(labels(grid), ["A", "D"])
        const before = grid.updates
        grid.handleAdd({ label: "E" })
        compare(labels(grid), ["A", "D", "E"])
        grid.items = [{ label: "X" }]
        compare(labels(grid), ["A", "D", "E"], "a later list from the owner is ignored")
        compare(grid.updates, before + 1)
    }
}
