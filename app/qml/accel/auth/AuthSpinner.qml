import QtQuick
import QtQuick.Shapes

// A 20 by 20 turning arc, the busy mark of the auth pages.
Item {
    id: root

    property color color: "#FFFFFF"
    property real side: 20

    implicitWidth: side
    implicitHeight: side

    Shape {
        anchors.fill: parent
        layer.enabled: true
        layer.samples: 4
        RotationAnimation on rotation {
            from: 0
            to: 360
            duration: 900
            loops: Animation.Infinite
            running: root.visible
        }
        ShapePath {
            strokeColor: root.color
            strokeWidth: 2.5
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            PathAngleArc {
                centerX: root.side / 2
                centerY: root.side / 2
                radiusX: root.side / 2 - 2
                radiusY: root.side / 2 - 2
                startAngle: 0
                sweepAngle: 270
            }
        }
    }
}
