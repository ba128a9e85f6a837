import QtQuick
import Quenzit

// Shows dialogs over the app. showCommonDialog(component, props, filter) opens `component`
// (a Component or its URL) with `props` over a barrier and answers a promise of the value the
// dialog closes with: null when it is dismissed by a tap on the barrier or by Escape. With
// `filter` (the default) the backdrop is blurred behind the barrier. showMessage(message, title,
// cancelable) is the standard message dialog and answers true, false or null.
//
// For callers without promises (the C++ dialog routines), openCommonDialog() answers an id and
// commonDialogClosed(id, value) reports the value.
Item {
    id: host

    // What the blur shows behind the barrier: the app's content.
    property Item backdrop: null
    // The size of the window content, which sizes the dialogs.
    property real viewWidth: width
    property real viewHeight: height
    readonly property int count: _routes.length
    readonly property Item topDialog: _routes.length > 0 ? _routes[_routes.length - 1].content : null

    signal commonDialogClosed(int id, var value)

    property var _routes: []
    property int _nextId: 1

    visible: _routes.length > 0
    z: 1000

    Component {
        id: routeComponent
        DialogRoute {
            anchors.fill: parent
            backdrop: host.backdrop
            viewWidth: host.viewWidth
            viewHeight: host.viewHeight
        }
    }
    Component {
        id: messageComponent
        MessageDialog {}
    }

    function _open(component, props, filter, settle) {
        if (component && component.createObject === undefined)
            component = Qt.createComponent(String(component))
        if (!component || component.status === Component.Error) {
            console.warn("DialogHost: cannot create the dialog:", component ? component.errorString() : "no component")
            settle(null)
            return null
        }
        const route = routeComponent.createObject(host, { filter: filter !== false })
        const content = component.createObject(route, props || {})
        if (!content) {
            route.destroy()
            settle(null)
            return null
        }
        route.content = content
        // Keyboard focus moves into the dialog and comes back to where it was when it closes.
        const focusBefore = host.Window.activeFocusItem
        route.closedCallback = value => {
            host._routes = host._routes.filter(r => r !== route)
            route.destroy()
            // The item that had the focus may be gone by now (a closed sheet's row); the value
            // is reported all the same.
            if (focusBefore && typeof focusBefore.forceActiveFocus === "function" && host._routes.length === 0)
                focusBefore.forceActiveFocus()
            settle(value)
        }
        _routes = _routes.concat([route])
        route.forceActiveFocus()
        return route
    }

    function showCommonDialog(component, props, filter) {
        return new Promise(resolve => host._open(component, props, filter, resolve))
    }

    function openCommonDialog(component, props, filter) {
        const id = _nextId++
        host._open(component, props, filter, value => host.commonDialogClosed(id, value))
        return id
    }

    function showMessage(message, title, cancelable) {
        return showCommonDialog(messageComponent, {
            message: message === undefined || message === null ? "" : String(message),
            title: title === undefined || title === null ? L10n.tr.text("tip") : title,
            cancelable: cancelable !== false
        })
    }

    // Dismisses the topmost dialog (null); false when none is open.
    function dismissTop() {
        if (_routes.length === 0)
            return false
        _routes[_routes.length - 1].dismiss()
        return true
    }

    // A dialog or sheet of a screen's own (a Popup) over this window; see Dialogs.open.
    function openPopup(component, props) {
        return Dialogs.open(host, component, props)
    }
    // Calls that name no window open on this one.
    Component.onCompleted: if (!Dialogs.defaultHost) Dialogs.defaultHost = host
    Component.onDestruction: if (Dialogs.defaultHost === host) Dialogs.defaultHost = null

    Shortcut {
        sequence: "Escape"
        enabled: host._routes.length > 0
        onActivated: host.dismissTop()
    }
}
