import QtQuick
import QtQuick.Templates as T
import Quenzit

// The shared icon button: an icon by name in a round state layer. Inside a
// CommonMinIconButtonTheme it is compact.
T.Button {
    id: control

    property string iconName
    property color iconColor: Theme.onSurfaceVariant
    readonly property bool compact: _theme.found !== null
    property real iconSize: compact ? Theme.ap(20) : 24

    readonly property InheritedLookup _theme: InheritedLookup {
        context: control
        marker: "commonMinIconButtonTheme"
    }

    leftPadding: compact ? 4 : 8
    rightPadding: compact ? 4 : 8
    topPadding: compact ? 0 : 8
    bottomPadding: compact ? 0 : 8
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    hoverEnabled: true
    Accessible.name: iconName

    contentItem: CommonIcon {
        name: control.iconName
        size: control.iconSize
        color: control.enabled ? control.iconColor : Theme.withAlpha(Theme.onSurface, 97)
    }
    background: Item {
        StateLayer {
            radius: Math.min(width, height) / 2
            tint: control.iconColor
            hovered: control.hovered
            pressed: control.pressed
        }
    }
}
