import QtQuick
import Quenzit

// One open dialog of the DialogHost: the barrier (black at 38 %, blurred backdrop when
// `filter`), the dialog content centred over it, and the fade-and-scale motion (150 ms in, 75 ms
// out). Content closes its dialog through the nearest `dialogRoute` with pop(value); the barrier
// dismisses it with null.
FocusScope {
    id: route

    readonly property bool dialogRoute: true
    property Item backdrop
    property bool filter: true
    property real viewWidth: width
    property real viewHeight: height
    property Item content: null
    readonly property bool closing: _closing

    // Called once with the closing value when the exit has played.
    property var closedCallback: null

    property bool _closing: false
    property var _result: null

    function pop(value) {
        if (_closing)
            return
        _closing = true
        _result = value === undefined ? null : value
        controller.reverse()
    }
    // A dialog whose content says `barrierDismissible: false` closes only by its own actions.
    function dismiss() {
        if (content && content.barrierDismissible === false)
            return
        pop(null)
    }

    AnimationController {
        id: controller
        duration: 150
        reverseDuration: 75
        onFinished: status => {
            if (status === "dismissed" && route._closing && route.closedCallback) {
                const closed = route.closedCallback
                route.closedCallback = null
                closed(route._result)
            }
        }
    }
    Component.onCompleted: controller.forward()

    // Entering: fade in over the first 30 % while growing from 0.8 along decelerate; leaving:
    // fade out only.
    readonly property real _progress: controller.value
    readonly property real _opacity: _closing ? _progress : Math.min(1, _progress / 0.3)
    readonly property real _scale: _closing ? 1 : 0.8 + 0.2 * Theme.curve("decelerate", _progress)

    Loader {
        anchors.fill: parent
        active: route.filter && route.backdrop !== null
        opacity: route._progress
        sourceComponent: CommonFilter { source: route.backdrop }
    }

    Rectangle {
        id: barrier
        objectName: "dialogBarrier"
        anchors.fill: parent
        color: Theme.dialogScrim
        opacity: route._progress
        Accessible.role: Accessible.Button
        Accessible.name: "Dismiss"
        Accessible.onPressAction: route.dismiss()
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            // The pointer over the barrier rests on nothing below it: no control behind the
            // dialog stays hovered, nor keeps its tooltip up over the dialog.
            hoverEnabled: true
            onClicked: route.dismiss()
            onWheel: wheel => wheel.accepted = true
        }
    }

    Item {
        id: stage
        anchors.fill: parent
        opacity: route._opacity
        scale: route._scale
    }

    onContentChanged: if (content) {
        content.parent = stage
        content.anchors.centerIn = stage
    }
}
