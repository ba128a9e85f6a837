import QtQuick
import QtQuick.Templates as T
import Quenzit

// The text scale slider: a continuous 0.8 to 1.4 track 16 high, split by a gap around a
// handle-shaped thumb; the active part left of the thumb in the primary colour.
T.Slider {
    id: control

    from: 0.8
    to: 1.4
    stepSize: 0
    implicitWidth: 200
    implicitHeight: 44
    leftPadding: 2
    rightPadding: 2

    readonly property real _thumbX: leftPadding + visualPosition * (availableWidth - handleItem.width)
    readonly property real _gap: 6

    background: Item {
        x: control.leftPadding
        y: (control.height - 16) / 2
        width: control.availableWidth
        height: 16
        Rectangle {
            objectName: "activeTrack"
            x: 0
            width: Math.max(0, control._thumbX - control.leftPadding - control._gap)
            height: parent.height
            radius: 8
            color: Theme.primary
        }
        Rectangle {
            objectName: "inactiveTrack"
            x: control._thumbX - control.leftPadding + control.handle.width + control._gap
            width: Math.max(0, parent.width - x)
            height: parent.height
            radius: 8
            color: Theme.surfaceContainerHighest
        }
    }

    handle: Rectangle {
        id: handleItem
        x: control._thumbX
        y: (control.height - height) / 2
        width: 4
        height: 44
        radius: 2
        color: Theme.primary
    }
}
