import QtQuick
import QtTest
import Quenzit
import "../../press.js" as Press

// The update dialog and the check-result dialog over a dialog host.
Item {
    id: scene
    width: 800
    height: 600

    DialogHost {
        id: host
        anchors.fill: parent
    }

    Component {
        id: updateComponent
        AccelUpdateDialog {}
    }
    Component {
        id: resultComponent
        AccelCheckResultDialog {}
    }

    TestCase {
        id: testCase
        name: "AccelUpdateDialog"
        when: windowShown

        function open(component, props) {
            const state = { closed: false, value: undefined }
            host.showCommonDialog(component, props).then(v => { state.closed = true; state.value = v })
            tryCompare(host, "count", 1)
            return state
        }

        function test_forced_update_has_no_way_out_but_download() {
            const state = open(updateComponent, { forceUpdate: true, latestVersion: "2.1.0", notes: "" })
            const dialog = host.topDialog
            compare(dialog.title, "需要更新")
            compare(dialog.radius, 16)
            compare(findChild(dialog, "updateVersion").text, "v2.1.0")
            verify(findChild(dialog, "updateVersion").font.bold)
            verify(findChild(dialog, "updateForced").visible)
            compare(findChild(dialog, "updateForced").color, Theme.error)
            verify(!findChild(dialog, "updateCancel").visible)
            verify(!findChild(dialog, "updateNotes").visible)

            Press.press(testCase, () => findChild(host, "dialogBarrier"), { x: 5, y: 5 })
            wait(300)
            compare(host.count, 1)

            Press.press(testCase, () => findChild(dialog, "updateDownload"))
            tryVerify(() => state.closed)
            compare(state.value, true)
        }

        function test_offered_update_cancels_and_closes_outside() {
            let state = open(updateComponent, { latestVersion: "2.1.0", notes: "line\n".repeat(60) })
            let dialog = host.topDialog
            compare(dialog.title, L10n.tr.text("discoverNewVersion"))
            verify(!findChild(dialog, "updateForced").visible)
            const notes = findChild(dialog, "updateNotes")
            verify(notes.visible)
            compare(notes.height, 160)
            verify(notes.contentHeight > 160)
            Press.press(testCase, () => findChild(dialog, "updateCancel"))
            tryVerify(() => state.closed)
            compare(state.value, false)

            state = open(updateComponent, { latestVersion: "2.1.0" })
            Press.press(testCase, () => findChild(host, "dialogBarrier"), { x: 5, y: 5 })
            tryVerify(() => state.closed)
            compare(state.value, null)
        }

        function test_check_result_texts() {
            for (const failed of [true, false]) {
                const state = open(resultComponent, { failed: failed })
                const dialog = host.topDialog
                compare(dialog.title, L10n.tr.text("checkUpdate"))
                compare(findChild(dialog, "checkResultText").text, failed ? "检查更新失败，请稍后重试" : "已是最新版本")
                Press.press(testCase, () => findChild(dialog, "checkResultConfirm"))
                tryVerify(() => state.closed)
            }
        }
    }
}
