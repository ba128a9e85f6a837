import QtQuick
import QtQuick.Controls
import Quenzit

// The one way screens push a page: on a mobile-sized view (up to 600 wide) the page slides in
// along the horizontal axis while fading in; on a larger view it fades in over 200 ms.
// pushPage() answers a promise that settles with the page's result when the page is popped.
// maybePop() is the guarded way back (Escape, back buttons): a page holding a CommonPopScope is
// asked first.
//
// One stack holds everything opened over the first page, in the order it was opened: the pages
// and the open containers (a row grown into its page, pushContainer()). The stack makes each of
// them from the component it is given and owns it, and it alone decides what is drawn: the top
// entry, and the one below while a transition runs. Each entry keeps the route it was opened with
// ("mobile", "desktop" or "container"), so it leaves the way it came whatever the width is now,
// and no motion leaves a covered entry moved or faded: shown again by any way back, it is drawn
// as it was.
StackView {
    id: navigator

    readonly property bool baseNavigator: true

    // The width that decides the route; the view's width unless the shell says otherwise.
    property real viewWidth: width
    // The route of the latest push or pop: "mobile", "desktop" or "container".
    property string currentRoute: "desktop"
    readonly property int mobileDuration: 200
    readonly property int desktopDuration: 200
    readonly property real sharedAxisDistance: 30

    // Above the first page, bottom first: { route, depth, duration, settle }. `depth` is the
    // stack's depth with the entry on top; `settle` hears the value it is popped with.
    property var _entries: []
    // The open containers on the stack.
    readonly property int overlayCount: _entries.filter(entry => entry.route === "container").length

    // How long the motion of the latest container push or pop runs, so that the stack keeps what
    // lies under the container drawn while it grows or shrinks.
    property int _containerDuration: 300
    property var _popResult: undefined
    property int _popResultDepth: 0

    // Pushes `page` (a Component or its URL; the stack makes it with `properties` and destroys it
    // once popped) with the route the view's width asks for now.
    function pushPage(page, properties) {
        return _open(ViewRules.routeFor(viewWidth), page, properties, null)
    }

    // Pushes an open container (an OpenContainerRoute made with `properties`: its source row,
    // openBuilder and duration), which grows out of its row over `duration` ms. `closed` is called
    // with the value it is closed with as soon as it is popped, while the row that opened it is
    // still there; the promise settles with it too.
    function pushContainer(properties, duration, closed) {
        _containerDuration = duration > 0 ? duration : 300
        return _open("container", _containerRoute, properties, closed)
    }
    // Made in the navigator's own context, which lasts as long as the stack: a container made in
    // its row's would come apart with the row, were the row to go while its page is open.
    property Component _containerRoute: Component { OpenContainerRoute {} }

    function _open(route, page, properties, closed) {
        currentRoute = route
        let settle
        const result = new Promise(resolve => settle = resolve)
        const pushed = properties === undefined ? push(page) : push(page, properties)
        if (!pushed) {
            const nothing = route === "container" ? null : undefined
            if (typeof closed === "function")
                closed(nothing)
            settle(nothing)
            return result
        }
        _entries = _entries.concat([{ route: route, depth: depth, duration: _containerDuration,
                                      settle: value => {
                                          const given = route === "container" && value === undefined ? null : value
                                          if (typeof closed === "function")
                                              closed(given)
                                          settle(given)
                                      } }])
        return result
    }

    // The entry of the item at `itemDepth` (1 for the first page, which has none), or null.
    function _entryAt(itemDepth) {
        for (let i = _entries.length - 1; i >= 0; --i) {
            if (_entries[i].depth === itemDepth)
                return _entries[i]
        }
        return null
    }

    // Pops down to `target` (one step when null), the top entry leaving by its own route, and
    // hands `result` to whoever opened the entry at `resultDepth` (the top one when not given).
    function _popTo(target, result, resultDepth) {
        const top = _entryAt(depth)
        if (top) {
            currentRoute = top.route
            if (top.route === "container")
                _containerDuration = top.duration
        }
        const leaving = currentItem
        _popResult = result
        _popResultDepth = resultDepth === undefined ? depth : resultDepth
        if (leaving && typeof leaving.routePopping === "function")
            leaving.routePopping()
        if (target)
            pop(target)
        else
            pop()
    }

    // Pops the top page or container, handing `result` to whoever pushed it.
    function popPage(result) {
        if (depth <= 1)
            return false
        _popTo(null, result)
        return true
    }

    // Pops `item` and everything above it, handing `result` to whoever opened `item` (those
    // above it hear nothing).
    function popThrough(item, result) {
        for (let i = depth - 1; i >= 1; --i) {
            if (get(i, StackView.DontLoad) === item) {
                _popTo(get(i - 1, StackView.DontLoad), result, i + 1)
                return true
            }
        }
        return false
    }

    // Escape goes back through maybePop(); the shell turns it off while a dialog is open.
    property bool escapePops: false
    Shortcut {
        sequence: "Escape"
        enabled: navigator.escapePops && navigator.depth > 1
        onActivated: navigator.maybePop()
    }

    property var _popScopes: []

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

    // Whether back has something to close here: a page above the first one, or a page inside
    // the one shown, on a navigator of its own.
    function canGoBack() {
        return depth > 1 || _innerNavigatorOf(currentItem) !== null
    }

    // The innermost navigator shown inside `page` with something to close, or null: back goes
    // there before it leaves `page` (a screen holding a navigator of its own, such as the script
    // list whose editor opens on it, whether the screen was pushed or grew out of its row).
    function _innerNavigatorOf(page) {
        if (!page)
            return null
        const inside = ContextShortcuts.shownWithin(page, "baseNavigator")
        for (let i = inside.length - 1; i >= 0; --i) {
            const inner = inside[i]
            if (inner !== navigator && inner.depth > 1)
                return inner
        }
        return null
    }

    // One step back: the innermost page first. A navigator shown inside the top page with a page
    // above its first goes back there; otherwise the top page or container is popped with
    // `result` unless it refuses: one holding a CommonPopScope is asked through it and popped only
    // on true, and only while it is still on top. Answers a promise of whether a page went.
    function maybePop(result) {
        const inner = _innerNavigatorOf(currentItem)
        if (inner)
            return inner.maybePop()
        if (depth <= 1)
            return Promise.resolve(false)
        const page = currentItem
        const scope = _popScopeOf(page)
        if (!scope)
            return Promise.resolve(popPage(result))
        // A page whose answer is awaited answers once: a second back meanwhile adds nothing.
        if (scope.asking === true)
            return Promise.resolve(false)
        // The answer may come after the navigator has gone: only what it was captured as is read.
        const self = navigator
        return scope.askPop().then(answer => {
            if (answer !== true || self.baseNavigator !== true || self.currentItem !== page
                    || self._popScopes.indexOf(scope) < 0)
                return false
            return self.popPage(result)
        })
    }

    // Back to the first page in one step, as a tap on the navigation entry already shown asks:
    // everything above the first page is asked, the top one first; one that refuses stays (with
    // what lies under it) and the rest go in one pop. Answers a promise of whether the first page
    // was reached; with nothing to ask, the pop is done before it returns. A second call while
    // pages are being asked joins it.
    property var _returning: null
    function popToRoot() {
        if (_returning)
            return _returning
        const self = navigator
        const above = []
        for (let i = depth - 1; i >= 1; --i)
            above.push(get(i, StackView.DontLoad))
        // `refused`: the index in `above` of the one that refused, -1 when none did. The stack may
        // have changed while they were asked (or the navigator gone), so the target is looked for
        // again.
        const finish = refused => {
            if (self.baseNavigator !== true)
                return false
            self._returning = null
            const target = refused >= 0 ? above[refused] : self.get(0, StackView.DontLoad)
            let targetDepth = 0
            for (let i = 0; i < self.depth; ++i) {
                if (self.get(i, StackView.DontLoad) === target)
                    targetDepth = i + 1
            }
            if (targetDepth > 0 && targetDepth < self.depth)
                self._popTo(target, undefined)
            return refused < 0 && targetDepth === 1
        }
        const ask = from => {
            for (let index = from; index < above.length; ++index) {
                const scope = self._popScopeOf(above[index])
                if (scope)
                    return scope.askPop().then(yes => yes === true ? ask(index + 1) : finish(index),
                                                () => finish(index))
            }
            return finish(-1)
        }
        const asked = ask(0)
        if (!(asked instanceof Promise))
            return Promise.resolve(asked)
        _returning = asked
        return asked
    }

    // Going with the page that holds it, the navigator lets its own pages go first, while what
    // they bind to is still there: left to the stack's own end, they come apart after it and their
    // bindings read from what has gone. Whoever waits on one hears it close.
    Component.onDestruction: clear(StackView.Immediate)

    onDepthChanged: {
        // The entries above the stack's depth were popped; the one the pop was for hears its value.
        const value = _popResult
        const valueDepth = _popResultDepth
        _popResult = undefined
        _popResultDepth = 0
        while (_entries.length > 0 && _entries[_entries.length - 1].depth > depth) {
            const entry = _entries[_entries.length - 1]
            _entries = _entries.slice(0, _entries.length - 1)
            entry.settle(entry.depth === valueDepth ? value : undefined)
        }
    }

    // The page transitions, by route; a navigator with motions of its own (a sheet of pages)
    // gives its own here. An open container moves itself: the stack only keeps what lies under
    // it drawn while it does.
    property Transition pagePushEnter: currentRoute === "mobile" ? mobileEnter : desktopEnter
    property Transition pagePushExit: currentRoute === "mobile" ? mobileExit : stay
    property Transition pagePopEnter: currentRoute === "mobile" ? mobilePopEnter : stay
    property Transition pagePopExit: currentRoute === "mobile" ? mobilePopExit : desktopExit

    // A covered page is hidden as its motion leaves it; it is put back as it was within the same
    // frame, so that it shows unmoved whichever route later uncovers it.
    readonly property Transition mobileEnter: Transition {
        ParallelAnimation {
            NumberAnimation { property: "x"; from: navigator.sharedAxisDistance; to: 0; duration: navigator.mobileDuration; easing.type: Easing.OutCubic }
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: navigator.mobileDuration; easing.type: Easing.OutCubic }
        }
    }
    readonly property Transition mobileExit: Transition {
        SequentialAnimation {
            ParallelAnimation {
                NumberAnimation { property: "x"; from: 0; to: -navigator.sharedAxisDistance; duration: navigator.mobileDuration; easing.type: Easing.OutCubic }
                NumberAnimation { property: "opacity"; from: 1; to: 0; duration: navigator.mobileDuration; easing.type: Easing.OutCubic }
            }
            PropertyAction { property: "x"; value: 0 }
            PropertyAction { property: "opacity"; value: 1 }
        }
    }
    readonly property Transition mobilePopEnter: Transition {
        ParallelAnimation {
            NumberAnimation { property: "x"; from: -navigator.sharedAxisDistance; to: 0; duration: navigator.mobileDuration; easing.type: Easing.OutCubic }
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: navigator.mobileDuration; easing.type: Easing.OutCubic }
        }
    }
    readonly property Transition mobilePopExit: Transition {
        SequentialAnimation {
            ParallelAnimation {
                NumberAnimation { property: "x"; from: 0; to: navigator.sharedAxisDistance; duration: navigator.mobileDuration; easing.type: Easing.OutCubic }
                NumberAnimation { property: "opacity"; from: 1; to: 0; duration: navigator.mobileDuration; easing.type: Easing.OutCubic }
            }
            PropertyAction { property: "x"; value: 0 }
            PropertyAction { property: "opacity"; value: 1 }
        }
    }
    readonly property Transition desktopEnter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: navigator.desktopDuration }
    }
    readonly property Transition desktopExit: Transition {
        SequentialAnimation {
            NumberAnimation { property: "opacity"; from: 1; to: 0; duration: navigator.desktopDuration }
            PropertyAction { property: "opacity"; value: 1 }
        }
    }
    readonly property Transition stay: Transition {}
    // What lies under an open container stays drawn while the container grows over it or
    // shrinks back into its row.
    readonly property Transition containerHold: Transition {
        PauseAnimation { duration: navigator._containerDuration }
    }

    pushEnter: currentRoute === "container" ? containerHold : pagePushEnter
    pushExit: currentRoute === "container" ? containerHold : pagePushExit
    popEnter: currentRoute === "container" ? stay : pagePopEnter
    popExit: currentRoute === "container" ? containerHold : pagePopExit
}
