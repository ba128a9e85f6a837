pragma Singleton
import QtQuick

// Opens secondary content sized to the view at the moment of the call (the width the app's
// mobile-view state follows is read once; an open sheet keeps its kind). Each call is given the
// calling item and answers a promise of the value the sheet or page closes with (null when
// dismissed). `component` is a Component or its URL; the content learns how it is shown from
// the SheetProvider around it.
//   showSheet(context, component, props)     bottom sheet (mobile) or side sheet; props
//                                            { maxWidth, isScrollControlled, backgroundColor }
//   showExtend(context, component, props)    page (mobile or props.forceFullPage) or side sheet;
//                                            props { maxWidth, blur, forceFullPage }
//   showModalBottomSheet(context, component, props)
//                                            bottom sheet at every size; props as showSheet's
//   showModalSideSheet(context, component, options)
//                                            options { maxWidth, filter, backgroundColor,
//                                            isScrollControlled }
// The module's C++ is reached through a SheetStage made on the first call: a singleton that
// imported the module would be loaded with every other singleton of it, and two such singletons
// wait on each other (a cyclic dependency at every start).
QtObject {
    id: sheets

    property QtObject _stages: null
    function _lookup() {
        if (!_stages)
            _stages = Qt.createComponent("SheetStage.qml").createObject(sheets)
        return _stages
    }

    // The item the sheet covers and the width of the whole view.
    function _stage(context) {
        return _lookup().stageOf(context)
    }

    function isMobileAt(context) {
        return _lookup().isMobileView(_stage(context).viewWidth)
    }

    function _component(component) {
        if (component && component.createObject === undefined)
            return Qt.createComponent(String(component))
        return component
    }

    function _openRoute(context, component, kind, options) {
        return new Promise(resolve => {
            const stage = _stage(context)
            const cover = stage.cover
            const made = _component(component)
            if (!made || made.status === Component.Error) {
                console.warn("Sheets: cannot create the content:", made ? made.errorString() : "no component")
                resolve(null)
                return
            }
            // Where the focus goes back to once the sheet has closed: read before the sheet takes it.
            const focusBefore = cover.Window.activeFocusItem
            const routeComponent = Qt.createComponent("SheetRoute.qml")
            // The route follows the item it covers: a window resized while the sheet is open
            // (the side bar coming or going) leaves the sheet at the edge of the covered area,
            // the barrier over exactly that area, nothing beside or beyond it.
            const properties = {
                kind: kind,
                x: Qt.binding(() => cover.x),
                y: Qt.binding(() => cover.y),
                width: Qt.binding(() => cover.width),
                height: Qt.binding(() => cover.height),
                z: 900,
                backdrop: options.filter ? cover : null,
                filter: options.filter === true,
                maxWidth: options.maxWidth > 0 ? options.maxWidth : 360,
                isScrollControlled: options.isScrollControlled === true,
                contentComponent: made,
                contentProperties: options.properties || {}
            }
            if (options.backgroundColor !== undefined && options.backgroundColor !== null)
                properties.backgroundColor = options.backgroundColor
            const route = routeComponent.createObject(cover.parent, properties)
            // The route made the content in its place and owns it, so it goes with the route.
            if (!route.content) {
                route.destroy()
                resolve(null)
                return
            }
            route.closedCallback = value => {
                route.destroy()
                if (focusBefore && typeof focusBefore.forceActiveFocus === "function")
                    focusBefore.forceActiveFocus()
                resolve(value)
            }
        })
    }

    function showModalSideSheet(context, component, options) {
        const opts = options || {}
        return _openRoute(context, component, "sideSheet", {
            maxWidth: opts.maxWidth,
            filter: opts.filter !== false,
            backgroundColor: opts.backgroundColor,
            isScrollControlled: opts.isScrollControlled,
            properties: opts.properties
        })
    }

    // The toolkit's modal bottom sheet at every view size; props { backgroundColor,
    // isScrollControlled, properties }.
    function showModalBottomSheet(context, component, props) {
        const p = props || {}
        return _openRoute(context, component, "bottomSheet", {
            filter: false,
            backgroundColor: p.backgroundColor,
            isScrollControlled: p.isScrollControlled,
            properties: p.properties
        })
    }

    function showSheet(context, component, props) {
        const p = props || {}
        if (isMobileAt(context))
            return _openRoute(context, component, "bottomSheet", {
                filter: false,
                backgroundColor: p.backgroundColor,
                isScrollControlled: p.isScrollControlled,
                properties: p.properties
            })
        return showModalSideSheet(context, component, {
            maxWidth: p.maxWidth,
            filter: true,
            backgroundColor: p.backgroundColor,
            isScrollControlled: p.isScrollControlled,
            properties: p.properties
        })
    }

    function showExtend(context, component, props) {
        const p = props || {}
        if (p.forceFullPage === true || isMobileAt(context)) {
            const navigator = _lookup().navigatorOf(context)
            const made = _component(component)
            if (!navigator || !made || made.status === Component.Error)
                return Promise.resolve(null)
            // The navigator makes the page as it pushes it, inside a provider of type "page", and
            // owns it from then on.
            return navigator.pushPage(Qt.createComponent("SheetProvider.qml"), {
                sheetType: "page",
                content: made,
                contentProperties: p.properties || {}
            })
        }
        return showModalSideSheet(context, component, {
            maxWidth: p.maxWidth,
            filter: p.blur !== false,
            properties: p.properties
        })
    }
}
