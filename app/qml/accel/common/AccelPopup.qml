import QtQuick
import QtQuick.Controls
import Quenzit

// A dialog or sheet of the account screens: modal over the whole window and dimming it with the
// scrim every dialog of the app has, on both themes (`sheet`: the sheets' darker one). The
// style's own dimming is a faint grey that the dark theme swallows.
Popup {
    id: popup

    property bool sheet: false

    parent: Overlay.overlay
    modal: true

    Overlay.modal: ModalScrim { sheet: popup.sheet }
}
