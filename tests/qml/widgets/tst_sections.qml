import QtQuick
import QtTest
import Quenzit
import "../press.js" as Press

TestCase {
    id: testCase
    name: "Sections"
    width: 600
    height: 800
    when: windowShown
    visible: true

    property var reported: []

    Component {
        id: groupComponent
        GeneratedSectionV3 {
            width: 400
            title: "Group"
            DecorationListItem { objectName: "first"; title: "1" }
            DecorationListItem { objectName: "middle"; title: "2" }
            DecorationListItem { objectName: "last"; title: "3" }
        }
    }
    Component {
        id: aloneComponent
        GeneratedSectionV3 {
            width: 400
            title: "Group"
            DecorationListItem { objectName: "only"; title: "1" }
        }
    }
    Component { id: looseComponent; DecorationListItem { width: 400; title: "loose" } }
    Component {
        id: proxyComponent
        CommonProxyDecorator {
            DecorationListItem { objectName: "copy"; width: 400; title: "copy"; onPressed: () => testCase.reported.push("tap") }
        }
    }
    Component { id: emptySection; GeneratedSection { width: 400; title: "Title" } }
    Component {
        id: untitledSection
        GeneratedSection { width: 400; ListItem { title: "row" } }
    }
    Component {
        id: selectable
        SelectedDecorationListItem {
            width: 400
            title: "row"
            onSelected: () => testCase.reported = testCase.reported.concat(["select"])
            onPressed: () => testCase.reported = testCase.reported.concat(["press"])
        }
    }

    function corners(row) {
        const shape = row.card.shape
        return [shape.topLeft, shape.topRight, shape.bottomLeft, shape.bottomRight]
    }

    function test_corners_and_dividers_by_position() {
        const group = createTemporaryObject(groupComponent, testCase)
        const first = findChild(group, "first")
        tryCompare(first, "position", "start")
        compare(corners(first), [24, 24, 0, 0])
        verify(first.hasDivider)
        const last = findChild(group, "last")
        compare(last.position, "end")
        compare(corners(last), [0, 0, 24, 24])
        verify(!last.hasDivider)
        compare(corners(findChild(group, "middle")), [0, 0, 0, 0])

        const alone = findChild(createTemporaryObject(aloneComponent, testCase), "only")
        tryCompare(alone, "position", "startAndEnd")
        compare(corners(alone), [24, 24, 24, 24])
        verify(!alone.hasDivider)

        const loose = createTemporaryObject(looseComponent, testCase)
        compare(corners(loose), [0, 0, 0, 0])
        verify(loose.hasDivider)
    }

    function test_the_drag_copy_has_no_border_divider_or_taps() {
        const copy = findChild(createTemporaryObject(proxyComponent, testCase), "copy")
        tryVerify(() => copy.isProxy)
        verify(!copy.hasDivider)
        verify(!copy.card.hasBorder)
        verify(!copy.card.tappable)
    }

    function test_no_header_when_empty_or_untitled() {
        const empty = createTemporaryObject(emptySection, testCase)
        verify(!findChild(empty, "sectionHeader").visible)
        const untitled = createTemporaryObject(untitledSection, testCase)
        verify(!findChild(untitled, "sectionHeader").visible)
    }

    function test_selecting_mode_toggles_on_any_tap() {
        reported = []
        const row = createTemporaryObject(selectable, testCase, { isSelecting: false })
        Press.press(testCase, row, { x: 50 })
        compare(reported, ["press"])
        Press.press(testCase, () => findChild(row, "rowCheckBox"))
        compare(reported, ["press", "select"])
        row.isSelecting = true
        Press.press(testCase, row, { x: 50 })
        compare(reported, ["press", "select", "select"])
    }
}
