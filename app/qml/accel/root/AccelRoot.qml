import QtQuick
import QtQuick.Controls
import Quenzit

// The application's root content: the root navigator holding the account gate, which shows the
// home shell once the user is signed in; all of it inside the theme scope. It hears the window's
// back input: the home goes back inside its current entry, else a page pushed over the gate (the
// registration and recovery pages) is popped. Nothing is left to pop, or a popup, dialog or sheet
// lies over it all: nothing happens.
BaseNavigator {
    id: rootNavigator
    objectName: "accelRootNavigator"

    readonly property AccelThemeScope themeScope: currentItem && currentItem.themeScopeRoot === true ? currentItem : null
    readonly property Item gate: themeScope ? themeScope.item : null
    // The home shell while it is shown (it registers itself).
    property Item home: null

    // Back while a popup, a dialog or a sheet is open is that one's own (its Escape closes it; a
    // sheet asks its content first): the page under it stays. A tooltip is no popup the user
    // opened: back goes on past it.
    readonly property Item _overlay: Overlay.overlay
    function _layerOpen() {
        const window = rootNavigator.Window.window
        const content = window ? window.contentItem : null
        return _popupOpen() || ContextShortcuts.anyShown(content, "dialogRoute")
            || ContextShortcuts.anyShown(content, "sheetRoute")
    }
    function _popupOpen() {
        if (!_overlay || !_overlay.visible)
            return false
        const popupItems = _overlay.children
        for (let i = 0; i < popupItems.length; ++i) {
            const popupItem = popupItems[i]
            if (!popupItem.visible)
                continue
            let toolTip = false
            const parts = popupItem.children
            for (let j = 0; j < parts.length; ++j)
                toolTip = toolTip || parts[j].toolTipPart === true
            if (!toolTip)
                return true
        }
        return false
    }
    function goBack() {
        if (_layerOpen())
            return false
        if (home && home.goBack())
            return true
        if (depth > 1 || overlayCount > 0) {
            maybePop()
            return true
        }
        return false
    }

    BackInput {
        window: rootNavigator.Window.window
        onBackRequested: rootNavigator.goBack()
    }

    initialItem: AccelThemeScope {
        readonly property bool themeScopeRoot: true
        content: Component {
            AccelSplashPage {
                navigator: rootNavigator
                child: Component {
                    HomePage { appNavigator: rootNavigator }
                }
            }
        }
    }
}
