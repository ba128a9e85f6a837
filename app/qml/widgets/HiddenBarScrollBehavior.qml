import QtQuick

// The app's scroll behaviour without any scroll bar, for lists that draw their own.
BaseScrollBehavior {
    hiddenBar: true
}
