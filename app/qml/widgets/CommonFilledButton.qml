import QtQuick
import QtQuick.Templates as T
import Quenzit

// The shared filled button: primary container colour, pill-shaped. Inside a
// CommonMinFilledButtonTheme it is compact (8 on each side, no extra height). `tonal` gives the
// secondary-container form.
T.Button {
    id: control

    property bool tonal: false
    readonly property bool compact: _theme.found !== null
    readonly property color containerColor: tonal ? Theme.secondaryContainer : Theme.primary
    readonly property color contentColor: tonal ? Theme.onSecondaryContainer : Theme.onPrimary

    readonly property InheritedLookup _theme: InheritedLookup {
        context: control
        marker: "commonMinFilledButtonTheme"
    }

    leftPadding: compact ? 8 : 24
    rightPadding: compact ? 8 : 24
    topPadding: compact ? 0 : 10
    bottomPadding: compact ? 0 : 10
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: Math.max(compact ? 32 : 40, implicitContentHeight + topPadding + bottomPadding)
    hoverEnabled: true

    contentItem: Text {
        text: control.text
        font: Theme.labelLarge
        color: control.enabled ? control.contentColor : Theme.withAlpha(Theme.onSurface, 97)
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    background: RoundedBox {
        radius: height / 2
        color: control.enabled ? control.containerColor : Theme.withAlpha(Theme.onSurface, 31)
        StateLayer {
            radius: parent.radius
            tint: control.contentColor
            hovered: control.hovered
            pressed: control.pressed
        }
    }
}
