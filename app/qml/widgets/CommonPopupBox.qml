import QtQuick
import Quenzit

// The anchor of an overflow menu. Its children are the target (typically an icon button that
// calls open()); open(offset) shows `popup` in a CommonPopupRoute over the window with the
// popup's right edge 48 right of the box's left edge and its top 8 above the box's top (plus
// `offset`), kept inside the window (OverlayRules.popupPlacement). While open, the anchor is
// measured again after every change of the box's place or the window's size, so the popup
// follows its box. App-bar buttons pass (0, 20) on a desktop-sized view and (0, 0) otherwise.
Item {
    id: box

    property Component popup: null
    readonly property bool isOpen: _route !== null
    property point anchor: Qt.point(0, 0)
    readonly property Item route: _route

    property point _offset: Qt.point(0, 0)
    property Item _route: null

    implicitWidth: childrenRect.x + childrenRect.width
    implicitHeight: childrenRect.y + childrenRect.height

    function _top() {
        let top = box
        while (top.parent)
            top = top.parent
        return top
    }

    function _measure() {
        if (!box.visible && box.width === 0)
            return
        const global = box.mapToItem(_top(), 0, 0)
        const a = OverlayRules.popupAnchor(global.x, global.y, _offset.x, _offset.y)
        anchor = Qt.point(a.x, a.y)
    }

    function open(offset) {
        if (_route !== null)
            return
        _offset = offset === undefined ? Qt.point(0, 0) : offset
        _measure()
        const top = _top()
        _route = routeComponent.createObject(top, { width: top.width, height: top.height })
        _route.closed.connect(() => {
            const closing = _route
            _route = null
            closing.destroy()
        })
    }

    // A box that goes away takes its popup with it.
    Component.onDestruction: if (_route) _route.destroy()

    // Whatever rebuilds or moves the box while open: measure again after the frame.
    onXChanged: if (_route) Qt.callLater(_measure)
    onYChanged: if (_route) Qt.callLater(_measure)
    onWidthChanged: if (_route) Qt.callLater(_measure)
    Connections {
        target: box._route ? box._top() : null
        function onWidthChanged() { Qt.callLater(box._measure) }
        function onHeightChanged() { Qt.callLater(box._measure) }
    }

    Component {
        id: routeComponent
        CommonPopupRoute {
            anchor: box.anchor
            popup: box.popup
        }
    }
}
