import QtQuick
import QtQuick.Controls
import Quenzit

// A dialog or sheet of the account screens: modal over the whole window and dimming it with the
// scrim every dialog of the app has, on both themes (`sheet`: the sheets' darker one). The
// style's own dimming is a faint grey that the dark theme swallows. It takes the focus as it
// opens, so that its keys reach it: Escape closes it where its close policy says so, wherever the
// focus was before.
Popup {
    id: popup

    property bool sheet: false

    parent: Overlay.overlay
    modal: true
    focus: true

    Overlay.modal: ModalScrim { sheet: popup.sheet }
}
