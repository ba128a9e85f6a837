import QtQuick
import Quenzit

// Turns its children (the closed container, typically a row) into a full page built from
// `openBuilder` with a container transform over `transitionDuration` (300 ms): the row's
// rectangle grows to cover the nearest navigator while the page fades in over it, and shrinks
// back on closing. The row keeps its size and place in the layout while the page is open and
// shows again once it has closed; `onClosed` hears the page's result (closeContainer(value)).
Item {
    id: container

    property Component openBuilder: null
    property var onClosed: null
    property int transitionDuration: 300
    property string transitionType: "fade"
    property bool tappable: true
    property bool useRootNavigator: false
    default property alias closedContent: closedHolder.data

    // The hideable wrapper: hidden while the page is open, kept in the layout.
    property bool isVisible: true
    readonly property Item closedItem: closedHolder
    // The open route until it has gone.
    readonly property Item route: _route
    property Item _route: null

    implicitWidth: closedHolder.childrenRect.width
    implicitHeight: closedHolder.childrenRect.height

    function _navigator() {
        let top = container
        while (top.parent && top.parent.parent)
            top = top.parent
        if (useRootNavigator)
            return top
        const navigator = ContextShortcuts.nearest(container, "baseNavigator")
        return navigator ? navigator : top
    }

    function openContainer() {
        if (_route !== null || !openBuilder)
            return Promise.resolve(null)
        const navigator = _navigator()
        // The container's handler is called while the row is still there: a return to the first
        // page may take the row's page in the same step. A row that went while its page was open
        // has nobody left to tell: the page closes and only the promise hears its value.
        const row = _row
        const closed = value => {
            if (row.gone)
                return
            if (typeof container.onClosed === "function")
                container.onClosed(value)
        }
        if (navigator.baseNavigator === true) {
            const result = navigator.pushContainer({ source: container, openBuilder: openBuilder,
                                                     duration: transitionDuration }, transitionDuration, closed)
            const top = navigator.currentItem
            if (top && top.openContainerRoute === true && top.source === container)
                _route = top
            return result
        }
        // No navigator to hold it: laid over the top of the window's content, following its size.
        return new Promise(resolve => {
            _routeOwned = true
            _route = routeComponent.createObject(navigator, {
                z: 1000,
                width: Qt.binding(() => navigator.width),
                height: Qt.binding(() => navigator.height)
            })
            _route.closedCallback = value => {
                const done = _route
                _route = null
                _routeOwned = false
                done.destroy()
                closed(value)
                resolve(value)
            }
        })
    }

    Item {
        id: hideable
        objectName: "hideable"
        anchors.fill: parent
        opacity: container.isVisible ? 1 : 0
        enabled: container.isVisible
        Accessible.ignored: !container.isVisible
        Item {
            id: closedHolder
            anchors.fill: parent
        }
    }
    MouseArea {
        anchors.fill: parent
        enabled: container.tappable && container.isVisible
        onClicked: container.openContainer()
        z: -1
    }

    // A route laid over the window's content goes with the row; one on a navigator is the
    // navigator's, made by it.
    property bool _routeOwned: false
    // Outlives the row in the handlers it hands out, which read it rather than the row.
    readonly property var _row: ({ gone: false })
    Component.onDestruction: {
        _row.gone = true
        if (_route && _routeOwned)
            _route.destroy()
    }

    // The route laid over the window's content when no navigator holds it.
    Component {
        id: routeComponent
        OpenContainerRoute {
            source: container
            openBuilder: container.openBuilder
            duration: container.transitionDuration
        }
    }
}
