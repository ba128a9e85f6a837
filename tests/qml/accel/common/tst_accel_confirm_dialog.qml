import QtQuick
import QtQuick.Controls
import QtTest
import Quenzit
import "../../press.js" as Press

// The account screens' confirmation answers once: yes only by its confirm control; the cancel
// control, a tap outside and Escape all answer no.
Item {
    id: scene
    width: 800
    height: 600

    Component {
        id: confirmComponent
        AccelConfirmDialog { title: "取消订单"; text: "确定要取消该订单吗？" }
    }

    TestCase {
        id: testCase
        name: "AccelConfirmDialog"
        when: windowShown

        function findNamed(item, name) {
            if (item.objectName === name)
                return item
            for (let i = 0; i < item.children.length; ++i) {
                const found = findNamed(item.children[i], name)
                if (found)
                    return found
            }
            return null
        }

        function open() {
            const dialog = confirmComponent.createObject(scene)
            const state = { dialog: dialog, answers: [], closed: false }
            dialog.answered.connect(yes => state.answers.push(yes))
            dialog.closed.connect(() => state.closed = true)
            dialog.open()
            tryVerify(() => dialog.opened)
            return state
        }

        function test_ways_of_answering_data() {
            return [
                { tag: "confirm", act: "yes", expected: [true] },
                { tag: "cancel", act: "no", expected: [false] },
                { tag: "outside tap", act: "outside", expected: [false] },
                { tag: "escape", act: "escape", expected: [false] },
            ]
        }

        function test_ways_of_answering(data) {
            const opened = open()
            const dialog = opened.dialog
            compare(findNamed(dialog.contentItem, "confirmTitle").text, "取消订单")
            if (data.act === "yes")
                Press.press(testCase, () => findNamed(dialog.contentItem, "confirmYes"))
            else if (data.act === "no")
                Press.press(testCase, () => findNamed(dialog.contentItem, "confirmNo"))
            else if (data.act === "outside")
                // Beside the opened dialog: its modal overlay takes the press, which the rule refuses to the
                // scene below.
                mouseClick(scene, 5, 5)
            else
                keyClick(Qt.Key_Escape)
            // Closing after the answer must not add a second one.
            tryVerify(() => opened.closed)
            compare(opened.answers, data.expected)
        }
    }
}
