pragma Singleton
import QtQuick
import Quenzit

// The design tokens every shared widget reads: colour roles of the current scheme, the type
// scale under the user's text scale, shapes, elevation and the motion curves. Colours come from
// ThemeSource (the generated scheme once installed, the baseline light or dark one until then).
QtObject {
    id: theme

    readonly property bool dark: ThemeSource.dark
    readonly property var roles: ThemeSource.roles

    // Colour roles of the scheme. QML reads a declaration "onX: value" as a signal handler, so
    // the roles named on* get their bindings when the theme is created.
    readonly property color primary: roles.primary
    property color onPrimary
    readonly property color primaryContainer: roles.primaryContainer
    property color onPrimaryContainer
    readonly property color inversePrimary: roles.inversePrimary
    readonly property color secondary: roles.secondary
    property color onSecondary
    readonly property color secondaryContainer: roles.secondaryContainer
    property color onSecondaryContainer
    readonly property color tertiary: roles.tertiary
    property color onTertiary
    readonly property color tertiaryContainer: roles.tertiaryContainer
    property color onTertiaryContainer
    readonly property color error: roles.error
    property color onError
    readonly property color errorContainer: roles.errorContainer
    property color onErrorContainer
    readonly property color background: roles.background
    property color onBackground
    readonly property color surface: roles.surface
    property color onSurface
    readonly property color surfaceVariant: roles.surfaceVariant
    property color onSurfaceVariant
    readonly property color surfaceDim: roles.surfaceDim
    readonly property color surfaceBright: roles.surfaceBright
    readonly property color surfaceContainerLowest: roles.surfaceContainerLowest
    readonly property color surfaceContainerLow: roles.surfaceContainerLow
    readonly property color surfaceContainer: roles.surfaceContainer
    readonly property color surfaceContainerHigh: roles.surfaceContainerHigh
    readonly property color surfaceContainerHighest: roles.surfaceContainerHighest
    readonly property color inverseSurface: roles.inverseSurface
    property color onInverseSurface
    readonly property color outline: roles.outline
    readonly property color outlineVariant: roles.outlineVariant
    readonly property color shadow: roles.shadow
    readonly property color scrim: roles.scrim
    readonly property color surfaceTint: roles.surfaceTint

    // What dims the window behind a modal dialog, and behind a sheet. Black on both themes, as a
    // tinted scrim would vanish against the dark surfaces; on the dark theme a stronger one, as the
    // light one's dimming hardly shows on a page that is nearly black already and the dialog would
    // not stand apart from it.
    readonly property color dialogScrim: Qt.rgba(0, 0, 0, dark ? 0.72 : 0.38)
    readonly property color sheetScrim: Qt.rgba(0, 0, 0, dark ? 0.78 : 138 / 255)

    Component.onCompleted: {
        for (const name of ["onPrimary", "onPrimaryContainer", "onSecondary", "onSecondaryContainer", "onTertiary", "onTertiaryContainer", "onError", "onErrorContainer", "onBackground", "onSurface", "onSurfaceVariant", "onInverseSurface"])
            theme[name] = Qt.binding(() => theme.roles[name])
    }

    // Families (see the font set-up of the views): icons by ligature name, code, emoji, Chinese.
    readonly property string iconFamily: "Icons"
    readonly property string monoFamily: "JetBrainsMono"
    readonly property string emojiFamily: "Twemoji"
    // Chinese text in one family that has every glyph of it (see the font set-up).
    readonly property string hanFamily: "HanSans"

    // Text scale: `ap` grows and shrinks a length with it, `mAp` only shrinks it.
    readonly property real textScaleFactor: ThemeSource.textScaleFactor
    function ap(length) { return length * ThemeSource.apFactor }
    function mAp(length) { return length * ThemeSource.mApFactor }

    // The pixel size a text designed at `size` is drawn at: every text of the window follows the
    // one text scale, the type scale's styles and the account screens' own sizes alike.
    function textSize(size) { return Math.round(size * textScaleFactor) }

    // Type scale: size, weight and tracking per style; sizes follow the text scale.
    function _style(size, weight, spacing) {
        return Qt.font({ pixelSize: textSize(size), weight: weight, letterSpacing: spacing })
    }
    readonly property font displayLarge: _style(57, Font.Normal, -0.25)
    readonly property font displayMedium: _style(45, Font.Normal, 0)
    readonly property font displaySmall: _style(36, Font.Normal, 0)
    readonly property font headlineLarge: _style(32, Font.Normal, 0)
    readonly property font headlineMedium: _style(28, Font.Normal, 0)
    readonly property font headlineSmall: _style(24, Font.Normal, 0)
    readonly property font titleLarge: _style(22, Font.Normal, 0)
    readonly property font titleMedium: _style(16, Font.Medium, 0.15)
    readonly property font titleSmall: _style(14, Font.Medium, 0.1)
    readonly property font labelLarge: _style(14, Font.Medium, 0.1)
    readonly property font labelMedium: _style(12, Font.Medium, 0.5)
    readonly property font labelSmall: _style(11, Font.Medium, 0.5)
    readonly property font bodyLarge: _style(16, Font.Normal, 0.5)
    readonly property font bodyMedium: _style(14, Font.Normal, 0.25)
    readonly property font bodySmall: _style(12, Font.Normal, 0.4)

    function _copy(font, changes) {
        const copy = {
            family: font.family, pixelSize: font.pixelSize, weight: font.weight,
            letterSpacing: font.letterSpacing, italic: font.italic
        }
        for (const key in changes)
            copy[key] = changes[key]
        return Qt.font(copy)
    }
    // A style whose size is changed by `amount` pixels at the design size (negative shrinks), and
    // a style drawn at the design size `size`; both under the text scale.
    function adjustSize(font, amount) { return _copy(font, { pixelSize: font.pixelSize + textSize(amount) }) }
    function withSize(font, size) { return _copy(font, { pixelSize: textSize(size) }) }
    function toBold(font) { return _copy(font, { weight: Font.Bold }) }
    function toJetBrainsMono(font) { return _copy(font, { family: monoFamily }) }
    // Text colours at 80 %: the lighter form of a style's colour.
    function toLight(color) { return opacity80(color) }

    // A colour with its alpha replaced (of 255).
    function withAlpha(color, alpha) { return Qt.rgba(color.r, color.g, color.b, alpha / 255) }
    function opacity0(color) { return withAlpha(color, 0) }
    function opacity10(color) { return withAlpha(color, 15) }
    function opacity15(color) { return withAlpha(color, 38) }
    function opacity30(color) { return withAlpha(color, 77) }
    function opacity38(color) { return withAlpha(color, 97) }
    function opacity50(color) { return withAlpha(color, 128) }
    function opacity60(color) { return withAlpha(color, 153) }
    function opacity80(color) { return withAlpha(color, 204) }

    // Corner radii of the shape scale.
    readonly property QtObject shape: QtObject {
        readonly property real none: 0
        readonly property real extraSmall: 4
        readonly property real small: 8
        readonly property real medium: 12
        readonly property real large: 16
        readonly property real extraLarge: 28
        readonly property real full: 9999
    }

    // Elevation levels and the tint a raised surface takes from `surfaceTint`.
    readonly property QtObject elevation: QtObject {
        readonly property real level0: 0
        readonly property real level1: 1
        readonly property real level2: 3
        readonly property real level3: 6
        readonly property real level4: 8
        readonly property real level5: 12
    }
    function tintOpacity(elevation) {
        if (elevation <= 0) return 0
        if (elevation < 3) return 0.05
        if (elevation < 6) return 0.08
        if (elevation < 8) return 0.11
        if (elevation < 12) return 0.12
        return 0.14
    }
    function surfaceAt(elevation) { return Qt.tint(surface, withAlpha(surfaceTint, 255 * tintOpacity(elevation))) }

    // State layers over a content colour: hover, focus and press.
    readonly property real hoverOpacity: 0.08
    readonly property real focusOpacity: 0.1
    readonly property real pressOpacity: 0.1
    readonly property real disabledContentOpacity: 0.38
    readonly property real disabledContainerOpacity: 0.12

    // Motion: a named curve at progress t (ViewRules.curve), flipped to run a curve backwards.
    function curve(name, t, flipped) { return ViewRules.curve(name, t, flipped === true) }
    readonly property int shortDuration: 150
    readonly property int mediumDuration: 300
}
