import QtQuick
import QtQuick.Templates as T
import Quenzit

// The shared text button: label-large text in the primary colour on a pill-shaped state layer.
T.Button {
    id: control

    property color textColor: Theme.primary

    leftPadding: 12
    rightPadding: 12
    topPadding: 10
    bottomPadding: 10
    implicitWidth: Math.max(64, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(40, implicitContentHeight + topPadding + bottomPadding)
    hoverEnabled: true

    contentItem: Text {
        text: control.text
        font: Theme.labelLarge
        color: control.enabled ? control.textColor : Theme.withAlpha(Theme.onSurface, 97)
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    background: Item {
        StateLayer {
            radius: height / 2
            tint: control.textColor
            hovered: control.hovered
            pressed: control.pressed
        }
    }
}
