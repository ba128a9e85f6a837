import QtQuick
import Quenzit

// A row that plays its removal when its owner sets `dismiss` (not by swiping): 400 ms, then
// `dismissed()` unless the row has left the screen meanwhile. Set on creation, it starts at
// once; set again while running, or kept set over changes, it plays once. While it runs, the
// nearest KeepScope keeps the row alive so scrolling cannot cut it short. The row's height closes
// toward the line three quarters down, clipping the rest.
Item {
    id: root

    property bool dismiss: false
    property string effect: ExternalDismissibleEffect.normal
    readonly property bool dismissing: _dismissing
    signal dismissed()

    default property alias child: content.data

    // Chosen once, when first shown.
    property string _effect: effect
    property bool _dismissing: false
    property bool _gone: false
    property QtObject _keepScope: null

    readonly property real _t: controller.value
    function _interval(begin, end) { return Math.max(0, Math.min(1, (_t - begin) / (end - begin))) }
    readonly property real _heightFactor: 1 - Theme.curve("fastOutSlowIn",
        _effect === ExternalDismissibleEffect.resize ? _interval(0.2, 1) : _interval(0.3, 1))

    implicitWidth: content.implicitWidth
    implicitHeight: content.implicitHeight * _heightFactor
    clip: _t > 0

    Item {
        id: content
        width: root.width
        height: implicitHeight
        implicitWidth: childrenRect.x + childrenRect.width
        implicitHeight: childrenRect.y + childrenRect.height
        y: -(height - root.height) * 0.75
        x: root._effect === ExternalDismissibleEffect.normal
            ? Theme.curve("fastOutSlowIn", root._t) * root.width : 0
        opacity: root._effect === ExternalDismissibleEffect.resize
            ? 1 - Theme.curve("fastOutSlowIn", root._interval(0, 0.6)) : 1
    }

    AnimationController {
        id: controller
        duration: 400
        onFinished: status => {
            if (status !== "completed" || !root._dismissing)
                return
            if (!root._gone && root.parent !== null)
                root.dismissed()
            root._finish()
        }
    }

    function _start() {
        if (_dismissing || _gone || parent === null)
            return
        _dismissing = true
        _keepScope = parent ? ContextShortcuts.nearest(parent, "keepScope") : null
        if (_keepScope)
            _keepScope.requestKeepAlive()
        controller.set(0)
        controller.forward()
    }
    function _finish() {
        _dismissing = false
        if (_keepScope) {
            _keepScope.releaseKeepAlive()
            _keepScope = null
        }
    }

    onDismissChanged: if (dismiss) _start()
    onParentChanged: if (parent === null) { _gone = true; controller.stop(); _finish() }
    Component.onCompleted: {
        _effect = effect
        if (dismiss)
            _start()
    }
    Component.onDestruction: {
        _gone = true
        controller.stop()
        _finish()
    }
}
