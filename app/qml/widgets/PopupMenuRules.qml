pragma Singleton
import QtQuick

// Rules of popup-menu entries ({ label, onPressed, icon, danger, subItems }).
QtObject {
    // An entry is enabled when it opens a sub-menu or runs an action.
    function enabled(entry) {
        return !!entry && ((entry.subItems !== undefined && entry.subItems !== null && entry.subItems.length > 0)
            || typeof entry.onPressed === "function")
    }
}
