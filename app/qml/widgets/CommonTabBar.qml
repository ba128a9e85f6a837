import QtQuick
import Quenzit

// Choose one of a few values: equally wide segments with a rounded thumb behind the chosen one.
// The thumb springs to a new choice, shrinks while the chosen segment is pressed and can be
// dragged from segment to segment. The bar never changes its value itself: `valueChanged` asks
// for one, and the owner passes the new `selectedValue` back. `segments` is an ordered list of
// { value, label }; `disabledValues` lists values that cannot be chosen. Right to left follows
// LayoutMirroring: the first entry is then the rightmost segment.
Item {
    id: root

    property var segments: []
    property var disabledValues: []
    property var selectedValue: undefined
    property color thumbColor: Theme.surface
    // Inherited text style of the labels (size and weight are the bar's own).
    property color labelColor: Theme.onSurface
    property string fontFamily: Theme.bodyMedium.family
    // Height of every segment, and so of the thumb; unset (-1), the labels' own height.
    property real segmentHeight: -1

    readonly property alias control: row

    signal valueChanged(var value)

    function _indexOf(value) {
        for (let i = 0; i < segments.length; ++i) {
            if (segments[i].value === value)
                return i
        }
        return -1
    }

    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight
    baselineOffset: row.y + row.baselineOffset
    Accessible.role: Accessible.PageTabList

    SegmentedControl {
        id: row

        width: root.width
        height: implicitHeight
        anchors.verticalCenter: parent.verticalCenter
        count: Math.max(1, root.segments.length)
        selectedIndex: root._indexOf(root.selectedValue)
        disabledIndexes: root.segments.map((entry, i) => root.disabledValues.indexOf(entry.value) >= 0 ? i : -1)
            .filter(i => i >= 0)
        thumbColor: root.thumbColor
        rightToLeft: root.LayoutMirroring.enabled
        boxHeight: root.height
        onValueRequested: index => {
            if (index < root.segments.length)
                root.valueChanged(root.segments[index].value)
        }

        Repeater {
            model: root.segments

            delegate: Item {
                id: segment

                required property int index
                required property var modelData
                // The row lays out its children that carry this, in this order.
                readonly property int segmentIndex: index
                readonly property bool highlighted: row.highlightedIndex === index
                readonly property bool pressed: row.pressedIndex === index
                readonly property bool segmentEnabled: row.disabledIndexes.indexOf(index) < 0
                readonly property int visualIndex: row.rightToLeft ? row.count - 1 - index : index

                // Measured at the heavier weight, so a change of weight never moves anything.
                implicitWidth: Math.max(label.implicitWidth, measure.implicitWidth)
                implicitHeight: root.segmentHeight >= 0 ? root.segmentHeight
                    : Math.max(label.implicitHeight, measure.implicitHeight)
                baselineOffset: label.y + label.baselineOffset

                Accessible.role: Accessible.Button
                Accessible.name: String(modelData.label)
                Accessible.checkable: true
                Accessible.checked: index === row.selectedIndex
                Accessible.onPressAction: row.accessibilityTap(index)

                Text {
                    id: measure
                    visible: false
                    text: segment.modelData.label
                    font.family: root.fontFamily
                    font.pixelSize: Theme.textSize(13)
                    font.weight: 600
                }

                Text {
                    id: label
                    anchors.centerIn: parent
                    // A label wider than its share is laid out in the segment's width.
                    width: Math.min(implicitWidth, segment.width)
                    elide: Text.ElideRight
                    text: segment.modelData.label
                    font.family: root.fontFamily
                    font.pixelSize: Theme.textSize(13)
                    font.weight: segment.highlighted ? 600 : 500
                    color: segment.segmentEnabled ? root.labelColor : "#737A7A7A"
                    opacity: segment.pressed && !segment.highlighted && segment.segmentEnabled ? 0.2 : 1
                    scale: labelScale.value
                    transformOrigin: segment.visualIndex === 0 ? Item.Left
                        : (segment.visualIndex === row.count - 1 ? Item.Right : Item.Center)

                    Behavior on opacity {
                        NumberAnimation { duration: 470; easing.type: Easing.Bezier; easing.bezierCurve: [0.25, 0.1, 0.25, 1, 1, 1] }
                    }
                    Behavior on color {
                        ColorAnimation { duration: 200; easing.type: Easing.Bezier; easing.bezierCurve: [0.25, 0.1, 0.25, 1, 1, 1] }
                    }
                }

                SpringValue {
                    id: labelScale
                    target: segment.pressed && segment.highlighted && row.thumbDragging && segment.segmentEnabled ? 0.95 : 1
                }
                FrameAnimation {
                    running: labelScale.running
                    onTriggered: labelScale.advance(frameTime)
                }
            }
        }
    }

    FrameAnimation {
        running: row.animating
        onTriggered: row.advance(frameTime)
    }
}
