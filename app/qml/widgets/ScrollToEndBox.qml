import QtQuick
import Quenzit

// Keeps a live list at its end. While `enable` is set, a changed `dataSource` (compared item by
// item) scrolls `controller` to its end after the frame (200 ms, ease-out); turning `enable` on
// jumps there even when nothing changed. A user's own scrolling reports cancelToEnd(), where
// screens turn the following off, except while the box is jumping on its own.
Item {
    id: root

    property Flickable controller: null
    property var dataSource: []
    property bool enable: false
    // Follow the start instead: for lists that show their newest entry first.
    property bool atStart: false
    readonly property bool jumping: _jumping

    signal cancelToEnd()

    implicitWidth: childrenRect.x + childrenRect.width
    implicitHeight: childrenRect.y + childrenRect.height

    property bool _jumping: false
    property bool _wasEnabled: false
    property var _shownItems: []
    property bool _alive: true

    function _copy(items) {
        const copy = []
        if (items)
            for (let i = 0; i < items.length; ++i)
                copy.push(items[i])
        return copy
    }
    function _sameItems(a, b) {
        if (a.length !== b.length)
            return false
        for (let i = 0; i < a.length; ++i)
            if (a[i] !== b[i])
                return false
        return true
    }

    readonly property real _endY: !controller ? 0
        : atStart ? controller.originY
        : Math.max(controller.originY, controller.originY + controller.contentHeight - controller.height)

    // Resolves when the position is at its end (at once when there was nothing to do).
    function _tryToEnd() {
        return new Promise(resolve => {
            Qt.callLater(() => {
                if (!root || !root._alive || !root.controller || Math.abs(root.controller.contentY - root._endY) < 0.5) {
                    resolve()
                    return
                }
                scroll.stop()
                root._from = root.controller.contentY
                root._to = root._endY
                root._scrollT = 0
                scroll._settle = resolve
                scroll.start()
            })
        })
    }

    function _rebuilt() {
        const items = _copy(dataSource)
        const changed = !_sameItems(items, _shownItems)
        _shownItems = items
        if (!enable) {
            _wasEnabled = false
            return
        }
        if (!_wasEnabled) {
            _wasEnabled = true
            _jumping = true
            _tryToEnd().then(() => { root._jumping = false })
        } else if (changed) {
            _tryToEnd()
        }
    }

    onEnableChanged: _rebuilt()
    onDataSourceChanged: _rebuilt()
    Component.onCompleted: _rebuilt()
    Component.onDestruction: _alive = false

    property real _from: 0
    property real _to: 0
    property real _scrollT: 0
    on_ScrollTChanged: if (scroll.running && controller)
        controller.contentY = _from + (_to - _from) * Theme.curve("easeOut", _scrollT)

    NumberAnimation {
        id: scroll
        property var _settle: null
        target: root
        property: "_scrollT"
        from: 0
        to: 1
        duration: 200
        onStopped: {
            const settle = _settle
            _settle = null
            if (settle)
                settle()
        }
    }

    // Every start and end of a user's scrolling.
    Connections {
        target: root.controller
        function onMovementStarted() { if (!root._jumping) root.cancelToEnd() }
        function onMovementEnded() { if (!root._jumping) root.cancelToEnd() }
    }
}
