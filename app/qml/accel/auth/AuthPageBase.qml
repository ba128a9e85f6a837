import QtQuick
import QtQuick.Controls
import QtQuick.Window
import Quenzit

// What the three auth pages share around their controller: the navigator they push on and pop
// from (the root one), the window that shows the captcha dialog, the message bar, and the
// sign-in handler the gate gives (without one, `loginSucceeded` tells whoever listens). Each page
// makes its own controller on the installed account module; a harness may hand in another.
Item {
    id: root

    property QtObject controller
    property var navigator: StackView.view
    property var host: null
    property var loginSuccessHandler: null
    default property alias content: layout.content
    readonly property alias layout: layout
    readonly property alias messageBar: messageBar

    signal loginSucceeded()

    function push(component, properties) {
        if (!navigator)
            return null
        return navigator.pushPage ? navigator.pushPage(component, properties || {})
                                  : navigator.push(component, properties || {})
    }
    function pop() {
        if (!navigator)
            return
        if (navigator.popPage)
            navigator.popPage()
        else
            navigator.pop()
    }
    function finishSignIn() {
        if (loginSuccessHandler)
            loginSuccessHandler()
        else
            loginSucceeded()
    }

    AuthLayout {
        id: layout
        anchors.fill: parent
    }
    AccelMessageBar {
        id: messageBar
        objectName: "authMessageBar"
    }

    Component {
        id: recaptchaComponent
        RecaptchaDialog {}
    }

    Connections {
        target: root.controller
        function onLoginSucceeded() { root.finishSignIn() }
        function onPopRequested() { root.pop() }
        function onSnackRequested(text, durationMs, kind) { messageBar.show(text, durationMs, kind) }
        function onCaptchaRequested(session) {
            const target = root.host ? root.host : root.Window.window
            if (target && target.showCommonDialog)
                target.showCommonDialog(recaptchaComponent, { session: session })
            else
                session.cancel()
        }
    }
}
