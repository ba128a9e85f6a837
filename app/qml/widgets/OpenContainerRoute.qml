import QtQuick
import Quenzit

// The moving container of an OpenContainer over its navigator. Forward: fast-out-slow-in for
// the rectangle and the open container's fade sequences; backward: the flipped curve and
// sequences, except after a change of direction mid-run (interrupted), when the forward ones
// play backwards. The open page is one instance from the first frame to the end; the closed
// layer is a snapshot of the row scaled to the current width.
FocusScope {
    id: route

    readonly property bool openContainerRoute: true
    property Item source: null
    property Component openBuilder: null
    property int duration: 300
    property var closedCallback: null
    readonly property Item page: pageLoader.item
    readonly property string status: currentStatus

    property rect startRect: Qt.rect(0, 0, 0, 0)
    property string lastStatus: "dismissed"
    property string currentStatus: "dismissed"
    readonly property bool interrupted: (lastStatus === "forward" || lastStatus === "reverse")
        && (currentStatus === "forward" || currentStatus === "reverse")
    property var _result: null

    function _measure() {
        if (!source)
            return
        const r = source.mapToItem(route, 0, 0, source.width, source.height)
        startRect = Qt.rect(r.x, r.y, r.width, r.height)
    }

    function closeContainer(returnValue) {
        _result = returnValue === undefined ? null : returnValue
        // On its way out it is no longer what back closes: the next back goes past it.
        if (_navigator)
            _navigator.unregisterOverlay(route)
        // The row is measured again once the page below has been laid out.
        Qt.callLater(_measure)
        controller.reverse()
    }

    z: 1000
    Keys.onEscapePressed: closeContainer(null)
    Keys.onBackPressed: closeContainer(null)

    AnimationController {
        id: controller
        duration: route.duration
        // A change of direction stops and restarts the run: only running statuses and real
        // ends count, not the stop in between.
        onStatusChanged: if (animating) route._record(status)
        onFinished: status => {
            route._record(status)
            if (status === "completed")
                route.source.isVisible = false
            if (status === "dismissed") {
                route.source.isVisible = true
                if (route.closedCallback) {
                    const closed = route.closedCallback
                    route.closedCallback = null
                    closed(route._result)
                }
            }
        }
    }

    function _record(status) {
        if (status === currentStatus)
            return
        lastStatus = currentStatus
        currentStatus = status
    }

    // On the navigator's back stack while it exists, so that back closes it like a page.
    readonly property Item _navigator: parent && parent.baseNavigator === true ? parent : null
    // The navigator may go first, with the page that holds the row.
    Component.onDestruction: if (_navigator && typeof _navigator.unregisterOverlay === "function") _navigator.unregisterOverlay(route)

    Component.onCompleted: {
        if (_navigator)
            _navigator.registerOverlay(route)
        _measure()
        source.isVisible = false
        controller.forward()
        forceActiveFocus()
    }

    readonly property bool _flip: currentStatus === "reverse" && !interrupted
    readonly property real _t: controller.value
    readonly property real _curved: Theme.curve("fastOutSlowIn", _t, _flip)
    readonly property real _openOpacity: status === "completed" ? 1 : OverlayRules.openContainerValue("openOpacity", _t, _flip)

    Rectangle {
        id: frame
        objectName: "containerFrame"
        readonly property bool done: route.status === "completed"
        x: done ? 0 : route.startRect.x * (1 - route._curved)
        y: done ? 0 : route.startRect.y * (1 - route._curved)
        width: done ? route.width : route.startRect.width + (route.width - route.startRect.width) * route._curved
        height: done ? route.height : route.startRect.height + (route.height - route.startRect.height) * route._curved
        color: Theme.surface
        clip: true

        ShaderEffectSource {
            objectName: "closedLayer"
            visible: !frame.done
            sourceItem: route.source ? route.source.closedItem : null
            hideSource: false
            live: false
            width: route.startRect.width
            height: route.startRect.height
            transformOrigin: Item.TopLeft
            scale: route.startRect.width > 0 ? frame.width / route.startRect.width : 1
        }
        Loader {
            id: pageLoader
            objectName: "openLayer"
            width: route.width
            height: route.height
            opacity: route._openOpacity
            sourceComponent: route.openBuilder
        }
    }
}
