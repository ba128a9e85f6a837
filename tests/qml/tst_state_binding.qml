import QtQuick
import QtTest
import Quenzit
import QuenzitStateFixture

TestCase {
    id: testCase
    name: "StateBinding"

    Component {
        id: labelComponent
        Text {
            property QtObject binding
            text: binding ? String(binding.value) : ""
        }
    }

    function test_text_follows_a_holder() {
        const counter = StateFixture.bind("counterProvider")
        const doubled = StateFixture.bind("doubledProvider")
        const label = createTemporaryObject(labelComponent, testCase, { binding: doubled })
        compare(label.text, "2")
        verify(counter.write(21))
        compare(label.text, "42")
        ignoreWarning(/is read-only/)
        verify(!doubled.write(3), "a computed holder cannot be written")
        verify(counter.write(1))
        compare(label.text, "2")
        doubled.release()
    }

    function test_binding_keeps_an_auto_dispose_holder_alive_until_released() {
        const disposals = StateFixture.bind("draftDisposalsProvider")
        const before = disposals.value
        const draft = StateFixture.bind("draftProvider")
        verify(draft.write("unsaved"))
        wait(0)
        compare(disposals.value, before, "a bound holder is not dropped")
        compare(draft.value, "unsaved")

        draft.release()
        tryCompare(disposals, "value", before + 1)
        const again = StateFixture.bind("draftProvider")
        compare(again.value, "", "a dropped holder starts again from its build")
        again.release()
    }

    function test_unknown_holder_gives_null() {
        ignoreWarning(/no holder named "nothingProvider"/)
        compare(StateFixture.bind("nothingProvider"), null)
    }
}
