import QtQuick
import Quenzit

// The busy indicator: a primary star turning once per 3 s on its own layer while its points
// swell from 3 to 9 and back (1 s each way, ease in-out). Its side is the smaller of the limits
// it is given, the finite one, or 32 when it has none.
Item {
    id: root

    property real maxWidth: Infinity
    property real maxHeight: Infinity
    readonly property real side: CardRules.loadingSide(maxWidth, maxHeight)
    readonly property alias star: star

    implicitWidth: side
    implicitHeight: side
    width: side
    height: side

    StarShape {
        id: star
        anchors.fill: parent
        layer.enabled: true
        color: Theme.primary
        innerRadiusRatio: 0.8
        pointRounding: 0.5
        valleyRounding: 0.1
        squash: 0.5
        points: 3

        RotationAnimator on rotation {
            from: 0
            to: 360
            duration: 3000
            loops: Animation.Infinite
            running: root.visible
        }
        SequentialAnimation on points {
            loops: Animation.Infinite
            running: root.visible
            NumberAnimation { from: 3; to: 9; duration: 1000; easing.type: Easing.InOutCubic }
            NumberAnimation { from: 9; to: 3; duration: 1000; easing.type: Easing.InOutCubic }
        }
    }
}
