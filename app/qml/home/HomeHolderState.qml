import QtQuick
import Quenzit

// The home shell's state from the holders: the navigation entries of the current layout, the
// page label, the mobile view and the page-switch animation setting. Writing the page label is
// how every page switch is made.
QtObject {
    id: state

    readonly property var _navigation: Holders.bind("navigationStateProvider")
    readonly property var _page: Holders.bind("currentPageLabelProvider")
    readonly property var _mobile: Holders.bind("isMobileViewProvider")
    readonly property var _settings: Holders.bind("appSettingProvider")

    readonly property var items: _navigation && _navigation.value ? _navigation.value.navigationItems : []
    readonly property string pageLabel: _page && _page.value ? _page.value : "dashboard"
    readonly property bool mobile: _mobile ? _mobile.value === true : false
    readonly property bool animateToPage: _settings && _settings.value ? _settings.value.isAnimateToPage === true : false

    // What back does once nothing is left to pop ({ handleBackOrExit() }); set by whoever holds
    // the system actions.
    property var systemAction: null

    function setPageLabel(label) {
        if (_page)
            _page.write(label)
    }
    function handleBackOrExit() {
        if (systemAction && typeof systemAction.handleBackOrExit === "function")
            return systemAction.handleBackOrExit()
        return undefined
    }
}
