import QtQuick
import Quenzit

// The floating "Delay Test" button: pressing it hides the button (fade and shrink, 400 ms),
// runs the action, and brings the button back when the action has ended, unless the button went
// meanwhile. Presses during either motion, or while hidden, are ignored, so one button never
// runs two actions at once.
Item {
    id: root

    // Returns a Promise (or nothing) that settles when the tests have ended.
    property var action: null
    // 1 fully shown at full size, 0 gone.
    property real shown: 1
    readonly property bool animating: motion.running
    readonly property alias button: fab

    implicitWidth: fab.implicitWidth
    implicitHeight: fab.implicitHeight

    NumberAnimation {
        id: motion
        target: root
        property: "shown"
        duration: 400
        easing.type: Easing.InOutBack
    }

    function _animateTo(value) {
        motion.stop()
        motion.from = root.shown
        motion.to = value
        motion.start()
    }

    function _healthcheck() {
        if (motion.running)
            return
        _animateTo(0)
        let pending = null
        try {
            pending = typeof root.action === "function" ? root.action() : null
        } catch (error) {
            console.warn("delay test:", error)
        }
        Promise.resolve(pending).catch(error => console.warn("delay test:", error)).then(() => {
            if (root)
                root._animateTo(1)
        })
    }

    CommonFloatingActionButton {
        id: fab
        objectName: "delayTestButton"
        anchors.centerIn: parent
        iconName: "network_ping"
        label: L10n.tr.text("delayTest")
        opacity: Math.max(0, Math.min(1, root.shown))
        scale: Math.max(0, root.shown)
        enabled: root.shown > 0.99 && !motion.running
        onClicked: root._healthcheck()
    }
}
