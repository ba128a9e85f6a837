import QtQuick
import QtQuick.Window
import Quenzit

// The settings-style row: an optional leading icon, the title, an optional subtitle and an
// optional trailing part. What a tap does is decided by `delegate`, checked in the order input,
// options, open, switch, radio; anything else (RowDelegate or none) is the plain row, which runs
// `onTap` and otherwise ignores taps while still drawn enabled. The row never writes its value:
// every change goes to the delegate's callback. Dialogs open on `host`, by default the window.
Item {
    id: root

    property string title
    property string subtitle
    property Component leading: null
    property Component trailing: null
    property var padding: null
    property string tileTitleAlignment: "center"
    property real horizontalTitleGap: 16
    property real minVerticalPadding: 12
    property real minTileHeight: 56
    property var onTap: null
    property QtObject delegate: null
    property var host: null

    readonly property string form: {
        const kind = delegate && delegate.kind !== undefined ? delegate.kind : "plain"
        return ["input", "options", "open", "switch", "radio"].indexOf(kind) >= 0 ? kind : "plain"
    }
    readonly property var _padding: padding ? padding
        : (form === "switch" ? { left: 16, right: 8, top: 0, bottom: 0 } : { left: 16, right: 16, top: 0, bottom: 0 })
    readonly property Item tile: tileLoader.item

    implicitWidth: 320
    implicitHeight: tileLoader.item ? tileLoader.item.implicitHeight : minTileHeight

    function _dialogHost() {
        return host ? host : (root.Window.window ? root.Window.window : null)
    }

    function _showDialog(component, props) {
        const target = _dialogHost()
        if (!target || typeof target.showCommonDialog !== "function")
            return Promise.resolve(null)
        return target.showCommonDialog(component, props)
    }

    // What a tap on the row does; for the open row, `open` is the container's open action.
    function tap(open) {
        const d = root.delegate
        switch (form) {
        case "switch":
            if (typeof d.onChanged === "function")
                d.onChanged(!d.value)
            return
        case "radio":
            if (typeof d.onTap === "function")
                d.onTap()
            return
        case "input":
            _showDialog(inputDialog, {
                title: d.title, value: d.value, suffixText: d.suffixText,
                resetValue: d.resetValue, validator: d.validator
            }).then(value => { if (typeof d.onChanged === "function") d.onChanged(value) })
            return
        case "options":
            _showDialog(optionsDialog, {
                title: d.title, options: d.options, value: d.value, textBuilder: d.textBuilder
            }).then(value => { if (typeof d.onChanged === "function") d.onChanged(value) })
            return
        case "open":
            // The view size is read at the tap: a resize between taps changes how the page opens.
            if (Sheets.isMobileAt(root)) {
                open()
                return
            }
            Sheets.showExtend(root, d.page, { forceFullPage: true, blur: d.blur, maxWidth: d.maxWidth })
                .then(value => { if (typeof d.onChanged === "function") d.onChanged(value) })
            return
        default:
            if (typeof root.onTap === "function")
                root.onTap()
        }
    }

    // By address: the options dialog is made of rows itself.
    readonly property url inputDialog: Qt.resolvedUrl("InputDialog.qml")
    readonly property url optionsDialog: Qt.resolvedUrl("OptionsDialog.qml")

    Loader {
        id: tileLoader
        width: root.width
        height: root.height
        sourceComponent: root.form === "open" ? openTile : plainTile
    }

    Component {
        id: plainTile
        ListTile {
            row: root
            onTapped: root.tap(null)
        }
    }

    Component {
        id: openTile
        OpenContainer {
            id: container
            implicitHeight: innerTile.implicitHeight
            openBuilder: root.delegate ? root.delegate.page : null
            onClosed: value => { if (root.delegate && typeof root.delegate.onChanged === "function") root.delegate.onChanged(value) }
            transitionDuration: 300
            transitionType: "fade"
            tappable: false
            useRootNavigator: false
            ListTile {
                id: innerTile
                width: container.width
                height: container.height
                row: root
                onTapped: root.tap(() => container.openContainer())
            }
        }
    }
}
