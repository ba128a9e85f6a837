import QtQuick
import QtQuick.Controls
import QtTest
import Quenzit
import "../press.js" as Press

TestCase {
    id: testCase
    name: "Motion"
    width: 400
    height: 400
    when: windowShown
    visible: true

    Component {
        id: tile
        Rectangle {
            property string label
            implicitWidth: 50
            implicitHeight: 20
            property int state: 0
        }
    }

    Component {
        id: switcherComponent
        FadeSwitcher {
            width: 100
            height: 40
            child: tile
            childKey: 1
            childProperties: ({ label: "one" })
        }
    }

    function test_the_same_child_again_does_not_animate() {
        const switcher = createTemporaryObject(switcherComponent, testCase)
        const first = switcher.currentItem
        verify(first !== null)
        compare(switcher.entryCount, 1)
        compare(switcher.entries[0].raw, 1, "the first child shows at once")
        first.state = 7
        switcher.childKey = 1
        switcher.child = tile
        wait(50)
        compare(switcher.entryCount, 1)
        verify(switcher.currentItem === first, "the child is kept")
        compare(switcher.currentItem.state, 7)
    }

    function test_rapid_changes_keep_every_outgoing_child_to_its_end() {
        // Slow enough that the second change comes while the first plays, however crowded the machine.
        const switcher = createTemporaryObject(switcherComponent, testCase, { duration: 4000 })
        const removedEarly = []
        let shown = switcher.entries.slice()
        switcher.entriesChanged.connect(() => {
            for (const entry of shown)
                if (switcher.entries.indexOf(entry) < 0 && entry.raw !== 0)
                    removedEarly.push(entry.raw)
            shown = switcher.entries.slice()
        })
        switcher.childKey = 2
        tryVerify(() => switcher.entryCount === 2 && switcher.entries[1].raw > 0.15, Press.patience)
        switcher.childKey = 3
        wait(20)
        compare(switcher.entryCount, 3, "two outgoing children and the incoming one")
        verify(switcher.entries[0].opacity > 0, "the first outgoing child is still playing")
        compare(switcher.entries[2].entering, true)
        tryCompare(switcher, "entryCount", 1, Press.patience)
        compare(removedEarly.length, 0, "no child left before its exit ended")
        tryCompare(switcher.entries[0], "raw", 1, Press.patience)
    }

    Component { id: fadeBox; FadeBox {} }
    Component { id: fadeScaleBox; FadeScaleBox {} }
    Component { id: fadeRotationScaleBox; FadeRotationScaleBox {} }
    Component { id: fadeThroughBox; FadeThroughBox {} }

    function test_each_switcher_shows_its_new_child() {
        const kinds = { FadeBox: fadeBox, FadeScaleBox: fadeScaleBox, FadeRotationScaleBox: fadeRotationScaleBox,
                        FadeThroughBox: fadeThroughBox }
        for (const kind in kinds) {
            const switcher = createTemporaryObject(kinds[kind], testCase,
                                                   { child: tile, childKey: "a", width: 100, height: 40 })
            verify(switcher !== null, kind)
            switcher.childKey = "b"
            tryCompare(switcher, "entryCount", 1, Press.patience, kind)
            compare(switcher.entries[0].opacity, 1, kind)
            compare(switcher.entries[0].scale, 1, kind)
        }
    }

    // ---- FadeScaleEnterBox -----------------------------------------------------------

    Component {
        id: enterComponent
        FadeScaleEnterBox { Rectangle { width: 40; height: 40 } }
    }

    function test_the_entrance_plays_once() {
        const box = createTemporaryObject(enterComponent, testCase)
        verify(box.running)
        verify(box.opacity < 1)
        tryCompare(box, "running", false, Press.patience)
        compare(box.opacity, 1)
        compare(box.scale, 1)
        box.children[0].width = 80
        wait(50)
        verify(!box.running, "changes do not replay it")
    }

    // ---- ExternalDismissible -----------------------------------------------------------

    property int dismissals: 0

    Component {
        id: dismissibleComponent
        ExternalDismissible {
            width: 200
            onDismissed: testCase.dismissals += 1
            Rectangle { width: 200; height: 40 }
        }
    }

    function test_a_row_dismisses_once_when_told() {
        dismissals = 0
        const row = createTemporaryObject(dismissibleComponent, testCase)
        compare(row.height, 40)
        row.dismiss = true
        verify(row.dismissing)
        row.effect = ExternalDismissibleEffect.resize   // changes while running change nothing
        row.dismiss = true
        tryCompare(testCase, "dismissals", 1, Press.patience)
        compare(row.dismissing, false)
        compare(row.height, 0)
        wait(500)
        compare(dismissals, 1, "once only")
    }

    function test_a_row_created_dismissing_starts_at_once() {
        dismissals = 0
        const row = createTemporaryObject(dismissibleComponent, testCase, { dismiss: true })
        verify(row.dismissing, "started on creation")
        tryCompare(testCase, "dismissals", 1, Press.patience)
    }

    function test_a_row_removed_while_dismissing_never_reports() {
        dismissals = 0
        const row = dismissibleComponent.createObject(testCase, { dismiss: true })
        wait(100)
        row.destroy()
        wait(600)
        compare(dismissals, 0)
    }

    Component {
        id: keptListComponent
        ListView {
            width: 200
            height: 40
            cacheBuffer: 0
            currentIndex: -1   // the current item is always kept
            model: 20
            delegate: KeepScope {
                required property int index
                keep: false
                width: 200
                height: row.height
                property alias row: row
                ExternalDismissible {
                    id: row
                    width: 200
                    onDismissed: testCase.dismissals += 1
                    Rectangle { width: 200; height: 40 }
                }
            }
        }
    }

    function test_a_dismissing_row_stays_alive_when_scrolled_away() {
        dismissals = 0
        const list = createTemporaryObject(keptListComponent, testCase)
        const scope = list.itemAtIndex(0)
        scope.row.dismiss = true
        list.positionViewAtIndex(19, ListView.Beginning)
        tryCompare(testCase, "dismissals", 1, Press.patience)
    }

    // ---- AnimatedCrossSlide ----------------------------------------------------------

    Component {
        id: crossSlideComponent
        AnimatedCrossSlide {
            width: 100
            firstChild: Rectangle { implicitHeight: 20 }
            secondChild: Rectangle { implicitHeight: 60 }
        }
    }

    function test_cross_slide_reverses_from_its_point() {
        // Slow enough that it is turned on its way, however crowded the machine; any point will do.
        const slide = createTemporaryObject(crossSlideComponent, testCase, { duration: 4000 })
        compare(slide.value, 0)
        compare(slide.secondOnTop, false)
        slide.crossSlideState = CrossSlideState.showSecond
        compare(slide.secondOnTop, true, "running forward puts the second child on top")
        tryVerify(() => slide.value > 0 && slide.value < 1, Press.patience)
        const turnedAt = slide.value
        slide.crossSlideState = CrossSlideState.showFirst
        compare(slide.status, "reverse")
        compare(slide.secondOnTop, false)
        verify(slide.value <= turnedAt, "no jump when turning: " + turnedAt + ", now " + slide.value)
        tryVerify(() => slide.value < turnedAt, Press.patience, "goes back from " + turnedAt + ", now " + slide.value)
        tryCompare(slide, "value", 0, Press.patience)
        tryCompare(slide, "implicitHeight", 20, Press.patience)

        const created = createTemporaryObject(crossSlideComponent, testCase, { crossSlideState: CrossSlideState.showSecond })
        compare(created.value, 1, "created showing the second child, without motion")
        compare(created.implicitHeight, 60)
    }

    // ---- CommonExpandIcon ------------------------------------------------------------

    Component {
        id: expandComponent
        CommonExpandIcon {}
    }

    function test_expand_icon_turns_half_a_turn() {
        const shown = createTemporaryObject(expandComponent, testCase, { expand: true })
        compare(shown.rotation, 180, "already turned when created expanded")
        const seen = []
        shown.rotationChanged.connect(() => seen.push(shown.rotation))
        shown.expand = false
        compare(shown.rotation, 180, "it turns back, not jumps")
        tryCompare(shown, "rotation", 0, Press.patience)
        verify(seen.every((r, i) => r >= 0 && r < 180 && (i === 0 || r <= seen[i - 1])),
               "back the way it came: " + JSON.stringify(seen))
    }

    // ---- DisabledMask ----------------------------------------------------------------

    Component {
        id: maskComponent
        DisabledMask {
            property alias slider: slider
            Slider { id: slider; width: 200; from: 0; to: 100 }
        }
    }

    function test_the_mask_keeps_its_content() {
        const mask = createTemporaryObject(maskComponent, testCase)
        const slider = mask.slider
        mouseDrag(slider, 10, slider.height / 2, 120, 0)
        verify(slider.value > 40, "dragged to " + slider.value)
        const value = slider.value
        mask.disabled = true
        wait(30)
        mask.disabled = false
        wait(30)
        verify(mask.slider === slider, "the same slider")
        compare(slider.value, value)
        mask.disabled = true
        mouseDrag(slider, slider.width * value / 100, slider.height / 2, -60, 0)
        verify(slider.value < value, "input still reaches the content")
    }
}
