import QtQuick
import Quenzit

// What a modal popup lays over the window behind it (its Overlay.modal): the dialogs' scrim, or
// with `sheet` the sheets' darker one; it fades with the popup.
Rectangle {
    property bool sheet: false

    color: sheet ? Theme.sheetScrim : Theme.dialogScrim
    Behavior on opacity {
        NumberAnimation { duration: Theme.shortDuration }
    }
}
