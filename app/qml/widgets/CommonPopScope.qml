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

    // Asks the page; answers a promise of the Boolean.
    function askPop() {
        if (typeof confirmPop !== "function")
            return Promise.resolve(true)
        try {
            return Promise.resolve(confirmPop(scope)).then(answer => answer === true, () => false)
        } catch (error) {
            console.warn("CommonPopScope:", error)
            return Promise.resolve(false)
        }
    }

    onParentChanged: _register()
    // A page built before it is pushed (a row's page, a sheet's content) has its scopes made
    // outside any navigator: they find theirs once the page reaches the window.
    onWindowChanged: _register()
    Component.onCompleted: _register()
    Component.onDestruction: if (_navigator) _navigator.unregisterPopScope(scope)
}
