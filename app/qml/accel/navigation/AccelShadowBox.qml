import QtQuick

// A rounded box that casts the given shadows ([{color, blur, dx, dy}]) under its content. Each
// shadow is a few widening rounded outlines of fading colour: enough for the soft edges of the
// account screens without an effects module.
Item {
    id: root

    property var shadows: []
    property real radius: 0
    property color color: "transparent"
    default property alias content: box.data
    property int duration: 0

    Repeater {
        model: root.shadows || []
        delegate: Item {
            id: shadow
            required property var modelData
            anchors.fill: parent
            readonly property int steps: Math.max(1, Math.ceil(modelData.blur / 2))
            Repeater {
                model: shadow.steps
                delegate: Rectangle {
                    required property int index
                    readonly property real spread: (index + 1) * shadow.modelData.blur / shadow.steps / 2
                    x: shadow.modelData.dx - spread
                    y: shadow.modelData.dy - spread
                    width: root.width + 2 * spread
                    height: root.height + 2 * spread
                    radius: root.radius + spread
                    color: "transparent"
                    border.width: Math.max(1, shadow.modelData.blur / shadow.steps / 2)
                    border.color: Qt.rgba(shadow.modelData.color.r, shadow.modelData.color.g,
                        shadow.modelData.color.b, shadow.modelData.color.a * (1 - index / shadow.steps) / shadow.steps)
                }
            }
        }
    }
    Rectangle {
        id: box
        anchors.fill: parent
        radius: root.radius
        color: root.color
        Behavior on color { ColorAnimation { duration: root.duration } }
    }
}
