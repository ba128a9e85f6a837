import QtQuick
import Quenzit

// Gives a window's palette the theme's colour roles, so that what the toolkit draws by itself in
// the window follows the theme like every page: its own file dialogs where the platform has none,
// and the default look of the few toolkit controls the views use as they are.
QtObject {
    id: binder

    // The window (Window or ApplicationWindow) whose palette follows the theme.
    property var window: null

    // Palette role: the theme's colour role that fills it.
    readonly property var _roles: ({
        window: "surfaceContainerHigh", windowText: "onSurface",
        base: "surfaceContainerLow", alternateBase: "surfaceContainer", text: "onSurface",
        button: "surfaceContainerHighest", buttonText: "onSurface", brightText: "onError",
        highlight: "primary", highlightedText: "onPrimary",
        light: "surfaceBright", midlight: "surfaceContainerHigh", mid: "outlineVariant", dark: "outline",
        shadow: "shadow", placeholderText: "onSurfaceVariant", link: "primary", linkVisited: "tertiary",
        toolTipBase: "inverseSurface", toolTipText: "onInverseSurface"
    })

    onWindowChanged: {
        if (!window)
            return
        for (const role in _roles) {
            const themeRole = _roles[role]
            window.palette[role] = Qt.binding(() => Theme[themeRole])
        }
    }
}
