import QtQuick
import QtQuick.Controls
import Quenzit

// The one way screens push a page: on a mobile-sized view (up to 600 wide) the page slides in
// along the horizontal axis while fading in; on a larger view it fades in over 200 ms.
// pushPage() answers a promise that settles with the page's result when the page is popped.
StackView {
    id: navigator

    // The width that decides the route; the view's width unless the shell says otherwise.
    property real viewWidth: width
    // The route of the latest push or pop: "mobile" or "desktop".
    property string currentRoute: "desktop"
    readonly property int mobileDuration: 200
    readonly property int desktopDuration: 200
    readonly property real sharedAxisDistance: 30

    property var _pending: []
    property var _popResult: undefined

    function pushPage(page, properties) {
        const route = ViewRules.routeFor(viewWidth)
        currentRoute = route
        let settle
        const result = new Promise(resolve => settle = resolve)
        if (properties === undefined)
            push(page)
        else
            push(page, properties)
        _pending.push({ depth: depth, route: route, settle: settle })
        return result
    }

    // Pops the top page, handing `result` to whoever pushed it.
    function popPage(result) {
        if (depth <= 1)
            return false
        const top = _pending.length > 0 ? _pending[_pending.length - 1] : null
        if (top && top.depth === depth)
            currentRoute = top.route
        _popResult = result
        pop()
        return true
    }

    onDepthChanged: {
        while (_pending.length > 0 && _pending[_pending.length - 1].depth > depth) {
            const entry = _pending.pop()
            const value = _popResult
            _popResult = undefined
            entry.settle(value)
        }
    }

    readonly property Transition mobileEnter: Transition {
        ParallelAnimation {
            NumberAnimation { property: "x"; from: navigator.sharedAxisDistance; to: 0; duration: navigator.mobileDuration; easing.type: Easing.OutCubic }
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: navigator.mobileDuration; easing.type: Easing.OutCubic }
        }
    }
    readonly property Transition mobileExit: Transition {
        ParallelAnimation {
            NumberAnimation { property: "x"; from: 0; to: -navigator.sharedAxisDistance; duration: navigator.mobileDuration; easing.type: Easing.OutCubic }
            NumberAnimation { property: "opacity"; from: 1; to: 0; duration: navigator.mobileDuration; easing.type: Easing.OutCubic }
        }
    }
    readonly property Transition mobilePopEnter: Transition {
        ParallelAnimation {
            NumberAnimation { property: "x"; from: -navigator.sharedAxisDistance; to: 0; duration: navigator.mobileDuration; easing.type: Easing.OutCubic }
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: navigator.mobileDuration; easing.type: Easing.OutCubic }
        }
    }
    readonly property Transition mobilePopExit: Transition {
        ParallelAnimation {
            NumberAnimation { property: "x"; from: 0; to: navigator.sharedAxisDistance; duration: navigator.mobileDuration; easing.type: Easing.OutCubic }
            NumberAnimation { property: "opacity"; from: 1; to: 0; duration: navigator.mobileDuration; easing.type: Easing.OutCubic }
        }
    }
    readonly property Transition desktopEnter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: navigator.desktopDuration }
    }
    readonly property Transition desktopExit: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: navigator.desktopDuration }
    }
    readonly property Transition stay: Transition {}

    pushEnter: currentRoute === "mobile" ? mobileEnter : desktopEnter
    pushExit: currentRoute === "mobile" ? mobileExit : stay
    popEnter: currentRoute === "mobile" ? mobilePopEnter : stay
    popExit: currentRoute === "mobile" ? mobilePopExit : desktopExit
}
