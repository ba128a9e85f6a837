import QtQuick
import QtQuick.Controls

// What Dialogs asks of an item for a call: the popup layer of the window it is in.
Item {
    visible: false
    readonly property Item overlay: Overlay.overlay
}
