import QtQuick
import QtQuick.Shapes
import QtQuick.Templates as T
import Quenzit

// The dashboard's start/stop button. Stopped it is a round play button; started it widens to a
// pause icon and the running time (or the paused text). A press changes the look at once and the
// request follows once presses stop for 300 ms. `startState` gives hasProfiles, isStart,
// suspended, runTime (ms or null) and initialised.
Item {
    id: root

    property var startState: null

    readonly property bool shown: startState !== null && startState.hasProfiles === true
    readonly property bool started: toggle.started
    readonly property bool suspended: startState !== null && startState.suspended === true
    readonly property string labelText: suspended ? L10n.tr.text("suspended")
                                                  : DashboardRules.timeText(startState ? startState.runTime : null)
    // 0 stopped look, 1 started look; overshoots slightly on the way to 1.
    property real progress: toggle.started ? 1 : 0
    Behavior on progress {
        NumberAnimation { duration: 200; easing.type: Easing.OutBack }
    }
    readonly property real labelRoom: (measure.advanceWidth + (suspended ? 24 : 16)) * progress
    readonly property Item button: loader.item

    signal requested(bool isStart, bool isInit)

    implicitWidth: loader.item ? loader.item.implicitWidth : 0
    implicitHeight: loader.item ? loader.item.implicitHeight : 0

    function press() { toggle.press() }

    StartToggleItem {
        id: toggle
        isStart: root.startState !== null && root.startState.isStart === true
        initialised: root.startState === null || root.startState.initialised === true
        onRequested: (isStart, isInit) => root.requested(isStart, isInit)
    }

    TextMetrics {
        id: measure
        font: Theme.titleMedium
        text: root.suspended ? L10n.tr.text("suspended") : DashboardRules.timeSample()
    }

    Loader {
        id: loader
        active: root.shown
        sourceComponent: T.Button {
            id: control
            objectName: "startButton"
            hoverEnabled: true
            padding: 0
            implicitHeight: 56
            implicitWidth: Math.max(56, Math.min(200, 56 - 8 * root.progress + root.labelRoom))
            Accessible.name: root.started ? "stop" : "start"
            onClicked: root.press()

            background: RoundedBox {
                radius: Theme.shape.large
                color: Theme.primaryContainer
                clip: true
                StateLayer {
                    radius: parent.radius
                    tint: Theme.onPrimaryContainer
                    hovered: control.hovered
                    pressed: control.pressed
                }
            }

            contentItem: Item {
                clip: true
                Item {
                    id: iconArea
                    x: 16
                    width: 24
                    height: 56
                    Shape {
                        id: icon
                        anchors.centerIn: parent
                        width: 24
                        height: 24
                        readonly property real t: Math.max(0, Math.min(1, root.progress))
                        function lerp(a, b) { return a + (b - a) * t }
                        ShapePath {
                            strokeWidth: -1
                            fillColor: Theme.onPrimaryContainer
                            startX: icon.lerp(6, 6); startY: icon.lerp(4, 5)
                            PathLine { x: icon.lerp(13, 10); y: icon.lerp(8, 5) }
                            PathLine { x: icon.lerp(13, 10); y: icon.lerp(16, 19) }
                            PathLine { x: icon.lerp(6, 6); y: icon.lerp(20, 19) }
                        }
                        ShapePath {
                            strokeWidth: -1
                            fillColor: Theme.onPrimaryContainer
                            startX: icon.lerp(13, 14); startY: icon.lerp(8, 5)
                            PathLine { x: icon.lerp(20, 18); y: icon.lerp(12, 5) }
                            PathLine { x: icon.lerp(20, 18); y: icon.lerp(12, 19) }
                            PathLine { x: icon.lerp(13, 14); y: icon.lerp(16, 19) }
                        }
                    }
                }
                Text {
                    objectName: "startLabel"
                    x: 56 - 8 * root.progress
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.max(0, root.labelRoom)
                    visible: root.progress > 0.01
                    text: root.labelText
                    font: Theme.titleMedium
                    color: Theme.onPrimaryContainer
                    maximumLineCount: 1
                    clip: true
                }
            }
        }
    }
}
