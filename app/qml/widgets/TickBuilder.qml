import QtQuick

// Counts ticks of `interval` while it exists (from 0), so that content bound to `tick` refreshes
// periodically. A changed interval keeps counting; removing the builder stops the timer.
Item {
    id: root

    property int interval: 60000
    readonly property int tick: _tick

    property int _tick: 0

    implicitWidth: childrenRect.x + childrenRect.width
    implicitHeight: childrenRect.y + childrenRect.height

    Timer {
        interval: root.interval
        running: true
        repeat: true
        onTriggered: root._tick += 1
    }
}
