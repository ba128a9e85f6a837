import QtQuick
import Quenzit

// Lets a page decide whether it may be left. BaseNavigator.maybePop() (Escape, back buttons)
// never pops a page holding a scope directly: it calls `confirmPop(scope)` and waits for its
// answer (a Boolean or a promise of one); on true it pops the page, unless the page was closed
// by other means in the meantime. A direct popPage() is not guarded.
Item {
    id: scope

    readonly property bool commonPopScope: true
    // function (scope) -> bool or Promise<bool>; required.
    property var confirmPop: null

    implicitWidth: childrenRect.x + childrenRect.width
    implicitHeight: childrenRect.y + childrenRect.height

    property QtObject _navigator: null

    function _register() {
        const navigator = parent ? ContextShortcuts.nearest(parent, "baseNavigator") : null
        if (navigator === _navigator)
            return
        if (_navigator)
            _navigator.unregisterPopScope(scope)
        _navigator = navigator
        if (_navigator)
            _navigator.registerPopScope(scope)
    }

    // While an answer given as a promise is awaited (a question shown to the user): a back
    // request meanwhile asks nothing more.
    readonly property bool asking: _pending > 0
    property int _pending: 0

    // Asks the page; answers a promise of the Boolean.
    function askPop() {
        if (typeof confirmPop !== "function")
            return Promise.resolve(true)
        let answer
        try {
            answer = confirmPop(scope)
        } catch (error) {
            console.warn("CommonPopScope:", error)
            return Promise.resolve(false)
        }
        if (!answer || typeof answer.then !== "function")
            return Promise.resolve(answer === true)
        _pending += 1
        // The answer may come after the scope has gone: only what it was captured as is read.
        const self = scope
        const settle = value => {
            if (self.commonPopScope === true)
                self._pending -= 1
            return value === true
        }
        return Promise.resolve(answer).then(settle, () => settle(false))
    }

    onParentChanged: _register()
    // A page built before it is pushed (a row's page, a sheet's content) has its scopes made
    // outside any navigator: they find theirs once the page reaches the window.
    onWindowChanged: _register()
    Component.onCompleted: _register()
    Component.onDestruction: if (_navigator) _navigator.unregisterPopScope(scope)
}
