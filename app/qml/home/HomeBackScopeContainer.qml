import QtQuick
import Quenzit

// The home route's back guard: it never lets the home route itself be popped. A back request
// pops the page pushed inside the current entry (or, in the mobile view, the application
// navigator) and otherwise asks the system action to go back or exit.
CommonPopScope {
    id: container

    // function () -> Item: the navigator nearest to the current page, or null.
    property var currentNavigator: null
    // What back does once nothing is left to pop: { handleBackOrExit() }.
    property var systemAction: null

    // Always answers false: the guard itself never pops.
    function handleBack() {
        const navigator = typeof currentNavigator === "function" ? currentNavigator() : null
        if (navigator && navigator.depth > 1) {
            navigator.popPage()
            return Promise.resolve(false)
        }
        if (!systemAction || typeof systemAction.handleBackOrExit !== "function")
            return Promise.resolve(false)
        return Promise.resolve(systemAction.handleBackOrExit()).then(() => false, () => false)
    }

    confirmPop: () => container.handleBack()
}
