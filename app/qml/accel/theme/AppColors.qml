pragma Singleton
import QtQuick
import Quenzit

// The palette of the account screens. It follows the brightness the app uses, or the platform's
// while no state container exists; the colours come from one table shared with the core.
QtObject {
    readonly property bool isDark: AccelPalette.dark
    readonly property string brightness: isDark ? "dark" : "light"
    readonly property var _colors: AccelPalette.colors(isDark)

    readonly property color pageBg: _colors.pageBg
    readonly property color surface: _colors.surface
    readonly property color surfaceLow: _colors.surfaceLow
    readonly property color textPrimary: _colors.textPrimary
    readonly property color primaryAction: _colors.primaryAction
    readonly property color textSecondary: _colors.textSecondary
    readonly property color textTertiary: _colors.textTertiary
    readonly property color featureText: _colors.featureText
    readonly property color border: _colors.border
    // QML reads a declaration "onX: value" as a signal handler; this one gets its binding when
    // the palette is created.
    property color onPrimaryAction
    Component.onCompleted: onPrimaryAction = Qt.binding(() => _colors.onPrimaryAction)
    // [{color, blur, dx, dy}, …], drawn in order.
    readonly property var cardShadow: _colors.cardShadow
    readonly property var selectedShadow: _colors.selectedShadow
    readonly property var navItemShadow: _colors.navItemShadow

    // The message bar's colours.
    readonly property color success: "#10B981"
    readonly property color danger: "#EF4444"

    readonly property color amber: "#FBBF24"

    // A colour by the role name a controller gives ("amber", "success", "danger", "outline",
    // "textPrimary", "textSecondary", "featureText").
    function role(name) {
        switch (name) {
        case "amber": return amber
        case "success": return success
        case "danger": return danger
        case "textPrimary": return textPrimary
        case "textSecondary": return textSecondary
        case "featureText": return featureText
        default: return Theme.outline
        }
    }

    function greenBg(alpha) {
        return AccelPalette.greenBg(alpha === undefined ? 0.1 : alpha)
    }
}
