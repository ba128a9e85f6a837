import QtQuick
import QtQuick.Window
import Quenzit

// The gallery of shared widgets: one scene per widget family, shown by quenzit_shots in light
// and dark at each width. A scene that opens a dialog gets the gallery's DialogHost as `host`.
Window {
    id: gallery

    readonly property var sceneNames: [
        "theme", "type", "buttons", "dialog", "message", "updating-messages", "status", "text", "motion",
        "effects", "scroll", "cards", "empty", "charts",
        // Page scaffold, sheets and popups.
        "scaffold", "sheet", "sheet-scrolled", "menu",
        // Segmented tab bar and grids.
        "tab-bar", "grid",
        // Account pages against the fake account service.
        "sign-in", "register", "recovery", "captcha",
        // Update offers of the account module.
        "update", "update-forced", "update-result",
        "icons", "file-dialog",
        // List rows, standard dialogs, sections and the input pages.
        "rows", "input-dialog", "add-dialog", "list-add-dialog", "list-add-dialog-80", "list-add-dialog-140",
        "options-dialog", "sections", "list-input", "map-input", "list-input-empty", "map-input-empty",
        // Main screens.
        "home", "init-error", "editor", "editor-read-only", "editor-loading",
        "dashboard", "dashboard-running", "dashboard-edit", "dashboard-add", "dashboard-tun",
        // The app's own title bar.
        "title-bar",
        // The account side bar and gate.
        "accel-sidebar", "accel-gate-loading", "accel-gate-error", "accel-gate-update",
        // Network and DNS settings.
        "network-settings", "network-stack", "dns-settings", "dns-fallback", "dns-mode", "dns-reset",
        "dns-empty-input", "dns-reset-tooltip",
        // The on-demand Wi-Fi list.
        "on-demand", "on-demand-selected", "on-demand-exists", "on-demand-long",
        // The developer screen and the geo-data resources.
        "developer", "resources", "resources-url",
        // Profiles: list, menu, reorder sheet, add chooser, edit form and preview.
        "profiles", "profiles-empty", "profile-menu", "profile-sub-menu", "profiles-sort", "profile-add",
        "profile-add-url", "profile-edit", "profile-edit-file", "profile-preview",
        // Settings: the tools page and the screens under it.
        "tools", "tools-developer", "tools-diagnostic-sheet", "tools-language", "application-settings",
        "config", "config-controller", "advanced-config", "port-dialog", "theme-settings", "theme-scaled",
        "hotkeys", "hotkey-recorder", "hotkey-recorder-combo",
        // The override page and the added-rules and scripts screens.
        "override-standard", "override-global-rules", "override-rule-dialog", "override-rule-targets",
        "override-script",
        "override-custom-banner", "override-custom", "added-rules-empty", "added-rules",
        "added-rules-selecting", "scripts-empty", "scripts-selected", "scripts-editor", "scripts-name",
        // Account screens: home, plan store, purchase and payment waiting.
        "accel-home", "accel-home-plan", "accel-home-starting", "accel-plans", "accel-plans-onetime", "accel-plan-detail",
        "accel-purchase", "accel-busy-controls", "accel-waiting", "accel-waiting-paid", "accel-waiting-order", "accel-waiting-deposit",
        "accel-waiting-reset", "accel-waiting-unopened",
        // Account screens: orders, wallet and deposits.
        "accel-orders", "accel-orders-empty", "accel-orders-methods", "accel-wallet", "accel-wallet-custom",
        "accel-deposit-order",
        // Account screens: user centre, its dialogs, traffic history and the reset sheet.
        "accel-profile", "accel-profile-no-plan", "accel-profile-gift", "accel-profile-logout",
        "accel-traffic", "accel-reset-sheet",
        // Connections, requests and logs.
        "connections", "connections-detail", "connections-empty", "requests", "logs",
        // The proxies page: cards, the tab view and its group picker.
        "proxy-cards", "proxies-tab", "proxies-picker",
        "proxies-page", "proxies-list", "proxies-search", "proxies-settings", "proxies-settings-tab",
        "providers", "proxies-empty",
        // Custom proxy groups: the list, the group editor (new, stored) and a member page in it.
        "override-proxy-groups", "override-proxy-group-new", "override-proxy-group-edit",
        "override-proxy-group-members",
        // Invitations and support tickets.
        "accel-invite", "accel-invite-records", "accel-invite-payout", "accel-tickets", "accel-ticket-chat",
        "accel-ticket-new",
        // A profile's custom rules: the list, a selection, the rule editor and its target page.
        "custom-rules", "custom-rules-selecting", "custom-rule-new", "custom-rule-rule-set",
        "custom-rule-invalid", "custom-rule-targets",
        // The custom group editor's member, provider and icon pages.
        "override-edit-proxies", "override-add-proxies", "override-edit-providers", "override-add-providers",
        "override-icon"
    ]

    // Rows and pages open their dialogs on the window they are in.
    function showCommonDialog(component, props, filter) {
        return dialogHost.showCommonDialog(component, props, filter)
    }
    function showMessage(message, title, cancelable) {
        return dialogHost.showMessage(message, title, cancelable)
    }

    // The band a scene lays its own title bar over, which tooltips keep clear of.
    readonly property real titleBarHeight: loader.item && loader.item.titleBarHeight !== undefined
        ? loader.item.titleBarHeight : 0

    // The text scale every scene is drawn at (quenzit_shots --text-scale).
    property real textScale: 1

    function showScene(name, dark) {
        dialogHost.dismissAllNow()
        ThemeSource.dark = dark
        ThemeSource.textScaleFactor = textScale
        AppColors.chosen = dark ? "dark" : "light"
        loader.source = ""
        GalleryAccount.reset()
        if (name.length > 0)
            loader.source = Qt.resolvedUrl("scenes/" + name.split("-").map(
                part => part.charAt(0).toUpperCase() + part.slice(1)).join("") + "Scene.qml")
    }

    width: 1280
    height: 800
    visible: true

    // What the toolkit draws by itself takes the theme's colours, as in the app's window.
    WindowThemePalette {
        window: gallery
    }
    color: Theme.surface
    title: "Quenzit gallery"

    Component.onCompleted: L10n.localeSetting = "en"

    Loader {
        id: loader
        anchors.fill: parent
        onLoaded: if (item.host !== undefined) item.host = dialogHost
    }

    DialogHost {
        id: dialogHost
        anchors.fill: parent
        backdrop: loader

        // Scene changes drop whatever a scene left open, without motion.
        function dismissAllNow() {
            while (_routes.length > 0) {
                const route = _routes[_routes.length - 1]
                _routes = _routes.slice(0, -1)
                route.destroy()
            }
        }
    }
}
