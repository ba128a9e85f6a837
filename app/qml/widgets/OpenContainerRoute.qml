import QtQuick
import QtQuick.Controls
import Quenzit

// The moving container of an OpenContainer. Forward: fast-out-slow-in for the rectangle and the
// open container's fade sequences; backward: the flipped curve and sequences, except after a
// change of direction mid-run (interrupted), when the forward ones play backwards. The open page
// is one instance from the first frame to the end; the closed layer is a snapshot of the row
// scaled to the current width.
//
// On a navigator it is an entry of the navigator's stack, made and owned by it: closing it is
// popping it (closeContainer(), the page's own close, back), and the stack lets it go once it has
// shrunk back. Without a navigator it lies over its parent and `closedCallback` hears the value
// once it has shrunk back.
FocusScope {
    id: route

    readonly property bool openContainerRoute: true
    property Item source: null
    property Component openBuilder: null
    property int duration: 300
    property var closedCallback: null
    readonly property Item page: _page
    property Item _page: null
    readonly property string status: currentStatus

    property rect startRect: Qt.rect(0, 0, 0, 0)
    property string lastStatus: "dismissed"
    property string currentStatus: "dismissed"
    readonly property bool interrupted: (lastStatus === "forward" || lastStatus === "reverse")
        && (currentStatus === "forward" || currentStatus === "reverse")
    property var _result: null

    readonly property var _navigator: StackView.view

    function _measure() {
        if (!source)
            return
        const r = source.mapToItem(route, 0, 0, source.width, source.height)
        startRect = Qt.rect(r.x, r.y, r.width, r.height)
    }

    function closeContainer(returnValue) {
        if (_navigator) {
            _navigator.popThrough(route, returnValue)
            return
        }
        _result = returnValue === undefined ? null : returnValue
        routePopping()
    }

    // The navigator pops it: it shrinks back into the row, measured again once the page below
    // has been laid out.
    function routePopping() {
        Qt.callLater(_measure)
        controller.reverse()
    }

    // Escape and the back key take the way back every other one takes (the back arrow, Alt+Left,
    // the mouse's back button): the innermost page first, and a page that guards its way back is
    // asked before anything closes. One on a closing container goes nowhere further.
    Keys.onEscapePressed: handleBack()
    Keys.onBackPressed: handleBack()

    // Answers a promise of whether a page or this container went.
    function handleBack() {
        if (_navigator) {
            if (_navigator.currentItem !== route)
                return Promise.resolve(false)
            return _navigator.maybePop()
        }
        if (currentStatus === "reverse")
            return Promise.resolve(false)
        return _askPage()
    }

    // Laid over its parent, with no navigator to ask: the innermost navigator inside the page
    // goes back first; else the page's own guard decides (its innermost scope that no navigator
    // inside the page holds), and true closes the container.
    function _askPage() {
        const inside = ContextShortcuts.shownWithin(openLayer, "baseNavigator")
        for (let i = inside.length - 1; i >= 0; --i) {
            if (inside[i].depth > 1)
                return inside[i].maybePop()
        }
        let guard = null
        for (const scope of ContextShortcuts.shownWithin(openLayer, "commonPopScope")) {
            const owner = ContextShortcuts.nearest(scope, "baseNavigator")
            if (!owner || !_inPage(owner))
                guard = scope
        }
        if (!guard) {
            closeContainer(null)
            return Promise.resolve(true)
        }
        if (guard.asking === true)
            return Promise.resolve(false)
        const self = route
        // The answer may come after the container has gone: only what it was captured as is read.
        return guard.askPop().then(answer => {
            if (answer !== true || self.openContainerRoute !== true || self.currentStatus === "reverse")
                return false
            self.closeContainer(null)
            return true
        })
    }
    function _inPage(item) {
        for (let up = item; up; up = up.parent) {
            if (up === openLayer)
                return true
        }
        return false
    }

    AnimationController {
        id: controller
        duration: route.duration
        // A change of direction stops and restarts the run: only running statuses and real
        // ends count, not the stop in between.
        onStatusChanged: if (animating) route._record(status)
        onFinished: status => {
            route._record(status)
            if (status === "completed" && route.source)
                route.source.isVisible = false
            if (status === "dismissed") {
                if (route.source)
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

    Component.onCompleted: {
        if (openBuilder) {
            _page = openBuilder.createObject(openLayer)
            if (_page)
                _page.anchors.fill = openLayer
        }
        _measure()
        if (source)
            source.isVisible = false
        controller.forward()
        forceActiveFocus()
    }
    // Let go before it had shrunk back (the stack emptied at once), the row shows again.
    Component.onDestruction: if (source) source.isVisible = true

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
        // The page is made here rather than by a Loader: a Loader adopts a component no object
        // owns and destroys it with itself, which would take the row's page from the row once
        // this route has gone.
        FocusScope {
            id: openLayer
            objectName: "openLayer"
            width: route.width
            height: route.height
            opacity: route._openOpacity
        }
    }
}
