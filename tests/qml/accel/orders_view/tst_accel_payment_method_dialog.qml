import QtQuick
import QtQuick.Controls
import QtTest
import Quenzit
import "../../press.js" as Press

// The payment method choice: rows tell their index, "确定" answers, "取消" and a tap outside
// answer none; the selected row is framed 2 wide.
Item {
    id: scene
    width: 800
    height: 600

    Component {
        id: dialogComponent
        AccelPaymentMethodDialog {
            methods: [{ name: "支付宝", selected: true }, { name: "支付", selected: false }]
        }
    }

    TestCase {
        id: testCase
        name: "AccelPaymentMethodDialog"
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
            const dialog = dialogComponent.createObject(scene)
            const state = { dialog: dialog, events: [], closed: false }
            dialog.selectMethod.connect(index => state.events.push("select " + index))
            dialog.confirmed.connect(() => state.events.push("confirmed"))
            dialog.dismissed.connect(() => state.events.push("dismissed"))
            dialog.closed.connect(() => state.closed = true)
            dialog.open()
            tryVerify(() => dialog.opened)
            return state
        }

        function test_answers_data() {
            return [
                { tag: "tap a row then confirm", acts: ["method1", "methodConfirm"], expected: ["select 1", "confirmed"] },
                { tag: "cancel", acts: ["methodCancel"], expected: ["dismissed"] },
                { tag: "outside tap", acts: ["outside"], expected: ["dismissed"] },
            ]
        }

        function test_answers(data) {
            const state = open()
            compare(findNamed(state.dialog.contentItem, "method0").background.border.width, 2)
            compare(findNamed(state.dialog.contentItem, "method1").background.border.width, 1)
            for (const act of data.acts) {
                if (act === "outside")
                    // Beside the opened dialog: its modal overlay takes the press, which the rule refuses to the
                    // scene below.
                    mouseClick(scene, 5, 5)
                else
                    Press.press(testCase, () => findNamed(state.dialog.contentItem, act))
            }
            tryVerify(() => state.closed)
            compare(state.events, data.expected)
        }
    }
}
