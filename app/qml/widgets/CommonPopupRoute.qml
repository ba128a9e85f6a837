import QtQuick
import Quenzit

// The route of an open popup: `popup` placed at `anchor` (its top-right corner, kept 16 from
// the right and bottom edges and never past the left or top one), appearing over 250 ms with
// opacity, scale from its top-right corner and a slide of 2 % of its height, all along
// ease-out-back. A tap outside, Escape or pop() closes it; `closed` follows the exit.
FocusScope {
    id: route

    readonly property bool popupRoute: true
    property point anchor: Qt.point(0, 0)
    property Component popup: null
    readonly property Item popupItem: loader.item
    readonly property bool closing: _closing

    signal closed()

    property bool _closing: false

    function pop() {
        if (_closing)
            return
        _closing = true
        controller.reverse()
    }

    z: 950
    Component.onCompleted: {
        controller.forward()
        forceActiveFocus()
    }
    Keys.onEscapePressed: pop()

    AnimationController {
        id: controller
        duration: 250
        onFinished: status => { if (status === "dismissed" && route._closing) route.closed() }
    }
    readonly property real _curved: Theme.curve("easeOutBack", controller.value)

    MouseArea {
        objectName: "popupBarrier"
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        onPressed: route.pop()
        onWheel: wheel => wheel.accepted = true
    }

    Loader {
        id: loader
        objectName: "popupHolder"
        readonly property var placed: OverlayRules.popupPlacement(route.width, route.height,
            width, height, route.anchor.x, route.anchor.y)
        x: placed.x
        y: placed.y - height * 0.02 * (1 - route._curved)
        opacity: Math.max(0, Math.min(1, route._curved))
        scale: Math.max(0, route._curved)
        transformOrigin: Item.TopRight
        sourceComponent: route.popup
    }
}
