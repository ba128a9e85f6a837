pragma Singleton
import QtQuick

// The one way the screens open a dialog or a sheet of their own (a Popup: the account screens'
// confirmations, progress and payment dialogs, their sheets), from a page function, a signal
// handler or a controller's request alike:
//   open(context, component, props)   the popup made from `component` (a Component or its URL)
//                                     with `props`, opened on the layer over the window
//                                     `context` is in; the popup, or null.
// `context` is any item in that window, or a popup shown there; without one (or while it is in
// no window) the window of the app's DialogHost is taken. A popup made on the window's layer
// outlives the page or sheet that asked for it; a popup that must outlive its opener (the payment
// dialog a purchase sheet hands over to as it closes) is named by its address, since one made
// from a Component declared in the opener stops answering once the opener is gone. The popups
// close and destroy themselves.
QtObject {
    id: dialogs

    // The window used when a call names none (the app's DialogHost registers itself).
    property Item defaultHost: null

    property Component _stage: null
    // The window's popup layer for an item in it, or null.
    function overlayOf(context) {
        let item = context
        // A popup is reached through the item it is shown over.
        if (item && item.contentItem !== undefined && item.opened !== undefined && item.parent !== undefined
                && item.childrenRect === undefined)
            item = item.parent
        if (!item || item.childrenRect === undefined)
            return null
        if (!_stage)
            _stage = Qt.createComponent("PopupStage.qml")
        const probe = _stage.createObject(item)
        if (!probe)
            return null
        const overlay = probe.overlay
        probe.destroy()
        return overlay
    }

    function open(context, component, props) {
        let overlay = overlayOf(context)
        if (!overlay && defaultHost)
            overlay = overlayOf(defaultHost)
        if (!overlay) {
            console.warn("Dialogs: no window to open the dialog in")
            return null
        }
        const made = component && component.createObject === undefined ? Qt.createComponent(String(component)) : component
        if (!made || made.status === Component.Error) {
            console.warn("Dialogs: cannot create the dialog:", made ? made.errorString() : "no component")
            return null
        }
        const popup = made.createObject(overlay, props || {})
        if (!popup)
            return null
        popup.open()
        return popup
    }
}
