pragma Singleton
import QtQuick
import Quenzit

// The palette of the account screens by brightness. It follows the theme's brightness.
QtObject {
    readonly property bool isDark: Theme.dark

    readonly property color pageBg: isDark ? "#0F1115" : "#F8F9FA"
    readonly property color surface: isDark ? "#181B20" : "#FFFFFF"
    readonly property color surfaceLow: isDark ? "#20242B" : "#F9FAFB"
    readonly property color textPrimary: isDark ? "#E8EAED" : "#1A1C1E"
    readonly property color primaryAction: textPrimary
    readonly property color textSecondary: isDark ? "#A8B0BC" : "#99A1AF"
    readonly property color textTertiary: isDark ? "#747D8C" : "#D1D5DC"
    readonly property color featureText: isDark ? "#C2C8D2" : "#4A5565"
    readonly property color border: isDark ? "#303640" : "#F3F4F6"
    // QML reads a declaration "onX: value" as a signal handler; this one gets its binding when
    // the palette is created.
    property color onPrimaryAction
    Component.onCompleted: onPrimaryAction = Qt.binding(() => isDark ? "#101113" : "#FFFFFF")

    // The account screens' status colours.
    readonly property color success: "#10B981"
    readonly property color danger: "#EF4444"

    function greenBg(alpha) {
        return Qt.rgba(0x22 / 255, 0xC5 / 255, 0x5E / 255, alpha === undefined ? 0.1 : alpha)
    }
}
