import QtQuick
import Quenzit

// Cross-fades two children while sliding them: the first leaves to the left, the second comes
// in from the right. One 250 ms controller; the top child decides the size, and the height
// changes smoothly between the two. The child underneath takes no pointer input and is hidden
// from accessibility.
Item {
    id: root

    property Item firstChild: null
    property Item secondChild: null
    property string crossSlideState: CrossSlideState.showFirst
    property int duration: 250
    property string firstCurve: "linear"
    property string secondCurve: "easeOut"
    property string sizeCurve: "linear"
    property int alignment: Qt.AlignTop | Qt.AlignHCenter
    property bool excludeBottomFocus: true

    // The controller's value (0 first, 1 second) and status, for whoever needs to follow it.
    readonly property real value: controller.value
    readonly property string status: controller.status
    // While the controller runs forward or stands at 1 the second child is on top.
    readonly property bool secondOnTop: status === "forward" || status === "completed"

    readonly property real firstVisibility: 1 - Theme.curve(firstCurve, value)
    readonly property real secondVisibility: Theme.curve(secondCurve, value)

    readonly property Item _top: secondOnTop ? secondChild : firstChild
    readonly property real _targetHeight: _top ? _top.implicitHeight : 0

    implicitWidth: _top ? _top.implicitWidth : 0
    implicitHeight: _shownHeight
    clip: true

    property real _shownHeight: _targetHeight
    Behavior on _shownHeight {
        enabled: root._settled
        NumberAnimation { duration: root.duration; easing.type: Easing.Linear }
    }
    property bool _settled: false

    AnimationController {
        id: controller
        duration: root.duration
    }

    onCrossSlideStateChanged: {
        if (crossSlideState === CrossSlideState.showSecond)
            controller.forward()
        else
            controller.reverse()
    }

    Component.onCompleted: {
        controller.set(crossSlideState === CrossSlideState.showSecond ? 1 : 0)
        _place()
        _settled = true
    }
    onFirstChildChanged: _place()
    onSecondChildChanged: _place()

    // Children are laid out at the slide's width and keep their own height.
    function _place() {
        if (firstChild) {
            firstChild.parent = firstSlot
            firstChild.width = Qt.binding(() => firstSlot.width)
        }
        if (secondChild) {
            secondChild.parent = secondSlot
            secondChild.width = Qt.binding(() => secondSlot.width)
        }
    }

    PointerGate {
        id: firstSlot
        open: !root.secondOnTop
        z: root.secondOnTop ? 0 : 1
        width: root.width
        height: root.firstChild ? root.firstChild.implicitHeight : 0
        opacity: root.firstVisibility
        x: (root.firstVisibility - 1) * width
        Accessible.ignored: root.secondOnTop && root.excludeBottomFocus
    }
    PointerGate {
        id: secondSlot
        open: root.secondOnTop
        z: root.secondOnTop ? 1 : 0
        width: root.width
        height: root.secondChild ? root.secondChild.implicitHeight : 0
        opacity: root.secondVisibility
        x: (1 - root.secondVisibility) * width
        Accessible.ignored: !root.secondOnTop && root.excludeBottomFocus
    }
}
