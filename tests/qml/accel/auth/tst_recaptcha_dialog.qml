import QtQuick
import QtTest
import Quenzit
import "../../press.js" as Press

// The captcha dialog over a dialog host: only its own "取消" closes it.
Item {
    id: scene
    width: 800
    height: 600

    DialogHost {
        id: host
        anchors.fill: parent
    }

    Component {
        id: dialogComponent
        RecaptchaDialog {}
    }

    TestCase {
        id: testCase
        name: "RecaptchaDialog"
        when: windowShown

        function test_barrier_keeps_it_and_cancel_ends_the_captcha() {
            AuthFake.reset()
            const session = AuthFake.captchaSession("site-key")
            compare(AuthFake.launchedCount() > 0, true)
            let closed = false
            host.showCommonDialog(dialogComponent, { session: session }).then(() => closed = true)
            tryCompare(host, "count", 1)
            const dialog = host.topDialog
            tryVerify(() => dialog.opacity === 1 || dialog.visible)
            verify(session.waiting)

            // A tap on the barrier and Escape leave it open.
            const barrier = findChild(host, "dialogBarrier")
            Press.press(testCase, barrier, { x: 5, y: 5 })
            host.dismissTop()
            wait(300)
            compare(host.count, 1)
            verify(!session.finished)

            Press.press(testCase, () => findChild(dialog, "captchaCancel"))
            tryVerify(() => closed)
            verify(session.finished)
            compare(host.count, 0)
        }

        function test_a_token_closes_it() {
            AuthFake.reset()
            const session = AuthFake.captchaSession("site-key")
            let closed = false
            host.showCommonDialog(dialogComponent, { session: session }).then(() => closed = true)
            tryCompare(host, "count", 1)
            // What the browser page's callback does.
            const request = new XMLHttpRequest()
            request.open("POST", "http://127.0.0.1:" + AuthFake.captchaPort(session) + "/callback")
            request.setRequestHeader("Content-Type", "application/x-www-form-urlencoded")
            request.send("token=abc")
            tryVerify(() => closed, 5000)
            verify(session.finished)
        }
    }
}
