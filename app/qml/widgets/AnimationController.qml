import QtQuick

// A value running linearly between 0 and 1, as motions drive their curves: forward() runs it to
// 1 and reverse() to 0, each from wherever it stands (a change of mind reverses from the current
// point, taking the share of the duration that is left). `status` is "forward" or "reverse"
// while running, else "completed" (at 1) or "dismissed".
QtObject {
    id: controller

    property real value: 0
    property int duration: 300
    property int reverseDuration: duration
    readonly property bool animating: _animation.running
    readonly property string status: _animation.running ? _direction
        : (value >= 1 ? "completed" : "dismissed")

    signal finished(string status)

    property string _direction: "forward"

    property NumberAnimation _animation: NumberAnimation {
        target: controller
        property: "value"
        onFinished: controller.finished(controller.status)
    }

    function _run(direction, to, total) {
        _animation.stop()
        _direction = direction
        const left = Math.abs(to - value)
        if (left === 0) {
            finished(status)
            return
        }
        _animation.from = value
        _animation.to = to
        _animation.duration = Math.max(1, Math.round(total * left))
        _animation.start()
    }
    function forward() { _run("forward", 1, duration) }
    function reverse() { _run("reverse", 0, reverseDuration) }
    function stop() { _animation.stop() }
    // Jumps without animating.
    function set(newValue) { _animation.stop(); value = newValue }
}
