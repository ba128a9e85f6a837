pragma Singleton
import QtQuick
import Quenzit

// Finds the account gate an item lies below: AccelSplash.of(item) is the nearest gate
// (AccelSplashPage) above the item, or null when the item is not below one.
QtObject {
    function of(item) {
        return item ? ContextShortcuts.nearest(item, "accelSplashPage") : null
    }
}
