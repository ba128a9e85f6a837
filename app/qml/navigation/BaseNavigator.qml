import QtQuick
import QtQuick.Controls
import Quenzit

// The one way screens push a page: on a mobile-sized view (up to 600 wide) the page slides in
// along the horizontal axis while fading in; on a larger view it fades in over 200 ms.
// pushPage() answers a promise that settles with the page's result when the page is popped.
// maybePop() is the guarded way back (Escape, back buttons): a page holding a CommonPopScope is
// asked first.
StackView {
    id: navigator

    readonly property bool baseNavigator: true

    // The width that decides the route; the view's width unless the shell says otherwise.
    property real viewWidth: width
    // The route of the latest push or pop: "mobile" or "desktop".
    property string currentRoute: "desktop"
    readonly property int mobileDuration: 200
    readonly property int desktopDuration: 200
    readonly property real sharedAxisDistance: 30

    // Pages made before they were pushed (Sheets.showExtend) belong to no object, so they are
    // held here until they have ended: otherwise a collection between a page's destroy() and its
    // end takes the page's properties before its own leaving has read them. A page that has
    // ended reads as having no properties, and is let go at the next push or pop.
    property var _madePages: []
    function keepUntilGone(page) {
        _dropEndedPages()
        _madePages.push(page)
    }
    function _dropEndedPages() {
        _madePages = _madePages.filter(kept => kept && kept.objectName !== undefined)
    }

    property var _pending: []
    property var _popResult: undefined

    function pushPage(page, properties) {
        const route = ViewRules.routeFor(viewWidth)
        currentRoute = route
        let settle
        const result = new Promise(resolve => settle = resolve)
        // Drawn over whatever is open: the page below, and an open container laid over it (a
        // row opened in the narrow layout, then a page pushed from it after widening).
        const below = _topLayerZ()
        const pushed = properties === undefined ? push(page) : push(page, properties)
        if (pushed)
            pushed.z = below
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

    // Escape goes back through maybePop(); the shell turns it off while a dialog is open.
    property bool escapePops: false
    Shortcut {
        sequence: "Escape"
        enabled: navigator.escapePops && (navigator.depth > 1 || navigator._overlays.length > 0)
        onActivated: navigator.maybePop()
    }

    property var _popScopes: []

    // Routes laid over the pages (the open container's), newest last; each has
    // closeContainer(value). Pages and routes make one stack, in the order they were opened:
    // each route keeps the depth of the page it was opened over, a page pushed while routes are
    // open is drawn above them, and back closes whichever was opened last.
    property var _overlays: []
    readonly property int overlayCount: _overlays.length
    property var _overlayDepths: []
    function registerOverlay(route) {
        if (_overlays.indexOf(route) >= 0)
            return
        route.z = Math.max(1000, _topLayerZ() + 1)
        _overlayDepths = _overlayDepths.concat([depth])
        _overlays = _overlays.concat([route])
    }
    function unregisterOverlay(route) {
        const index = _overlays.indexOf(route)
        if (index < 0)
            return
        _overlayDepths = _overlayDepths.filter((d, i) => i !== index)
        _overlays = _overlays.filter(r => r !== route)
    }
    // The z of what is drawn topmost: the newest open route, else the current page.
    function _topLayerZ() {
        let top = currentItem ? currentItem.z : 0
        if (_overlays.length > 0)
            top = Math.max(top, _overlays[_overlays.length - 1].z + 1)
        return top
    }
    // Whether the newest open route lies over the current page (not under a page pushed since).
    function _overlayOnTop() {
        return _overlays.length > 0 && _overlayDepths[_overlayDepths.length - 1] >= depth
    }

    function registerPopScope(scope) {
        if (_popScopes.indexOf(scope) < 0)
            _popScopes = _popScopes.concat([scope])
    }
    function unregisterPopScope(scope) {
        _popScopes = _popScopes.filter(s => s !== scope)
    }

    // The innermost pop scope inside `page`, or null.
    function _popScopeOf(page) {
        let found = null
        let foundDepth = -1
        for (const scope of _popScopes) {
            let depthInPage = 0
            let item = scope
            while (item && item !== page) {
                item = item.parent
                depthInPage += 1
            }
            if (item === page && depthInPage > foundDepth) {
                found = scope
                foundDepth = depthInPage
            }
        }
        return found
    }

    // Pops the top page with `result` unless it refuses: a page holding a CommonPopScope is asked
    // through it and popped only on true, and only while it is still the top page. Answers a
    // promise of whether it popped.
    function maybePop(result) {
        // An open container over the current page is the first thing back closes.
        if (_overlayOnTop()) {
            const overlay = _overlays[_overlays.length - 1]
            const overlayScope = _popScopeOf(overlay)
            const answer = overlayScope ? overlayScope.askPop() : Promise.resolve(true)
            return answer.then(yes => {
                if (yes !== true || _overlays.indexOf(overlay) < 0)
                    return false
                overlay.closeContainer(result)
                return true
            })
        }
        if (depth <= 1)
            return Promise.resolve(false)
        const page = currentItem
        const scope = _popScopeOf(page)
        if (!scope)
            return Promise.resolve(popPage(result))
        return scope.askPop().then(answer => {
            if (answer !== true || currentItem !== page || _popScopes.indexOf(scope) < 0)
                return false
            return popPage(result)
        })
    }

    // Back to the first page in one step, as a tap on the navigation entry already shown asks:
    // open containers close first, then every page above the first is asked, the top one first;
    // a page that refuses stays (with what lies under it). Answers a promise of whether the first
    // page was reached. A second call while one runs joins it.
    property var _returning: null
    function popToRoot() {
        if (_returning)
            return _returning
        const finish = reached => {
            _returning = null
            return reached
        }
        const run = () => {
            if (_overlayOnTop())
                return maybePop().then(closed => closed ? run() : false)
            if (depth <= 1 && _overlays.length === 0)
                return Promise.resolve(true)
            // The pages above the newest open route (all above the first when none is open)
            // go in one pop; the route is then on top and closes next.
            const floor = _overlays.length > 0 ? Math.max(0, _overlayDepths[_overlayDepths.length - 1] - 1) : 0
            const pages = []
            for (let i = depth - 1; i > floor; --i)
                pages.push(get(i, StackView.DontLoad))
            const ask = index => {
                if (index >= pages.length)
                    return Promise.resolve(0)
                const scope = _popScopeOf(pages[index])
                const answer = scope ? scope.askPop() : Promise.resolve(true)
                return answer.then(yes => yes === true ? ask(index + 1) : pages.length - index)
            }
            return ask(0).then(keep => {
                // `keep` pages from the floor up stay above it; the rest go in one pop.
                const target = get(floor + keep, StackView.DontLoad)
                if (target && target !== currentItem) {
                    const top = _pending.length > 0 ? _pending[_pending.length - 1] : null
                    if (top && top.depth === depth)
                        currentRoute = top.route
                    _popResult = undefined
                    pop(target)
                }
                if (keep > 0)
                    return false
                return _overlays.length > 0 ? run() : true
            })
        }
        _returning = run().then(finish, () => finish(false))
        return _returning
    }

    onDepthChanged: {
        _dropEndedPages()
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
