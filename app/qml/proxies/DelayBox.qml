import QtQuick
import Quenzit

// The delay figure of a card, one label-small line high: a bolt to test when nothing was
// measured, a spinner while testing, "Timeout" in red for a failure, else the milliseconds in
// green below 600 and amber from 600. Every state but the spinner tests the proxy when pressed.
Item {
    id: box

    property var delay: null
    property real lineHeight: 14
    property int alignment: Qt.AlignLeft
    signal testRequested()

    readonly property string look: ProxiesRules.delayLook(delay)
    readonly property color fastColor: "#FF4CAF50"
    readonly property color slowColor: "#FFC57F0A"
    readonly property color timeoutColor: "#FFF44336"

    implicitHeight: lineHeight
    implicitWidth: switcher.implicitWidth

    FadeThroughBox {
        id: switcher
        anchors.fill: parent
        alignment: box.alignment | Qt.AlignVCenter
        childKey: box.look + ":" + (box.delay === null || box.delay === undefined ? "" : box.delay)
        child: box.look === "untested" ? boltComponent : box.look === "testing" ? spinnerComponent : textComponent
    }

    // The bolt of every untested card: an icon with a tap and hover layer of its own, lighter than a
    // button control, since a list shows one per card.
    Component {
        id: boltComponent
        Item {
            id: bolt
            objectName: "delayBolt"
            implicitWidth: box.lineHeight
            implicitHeight: box.lineHeight
            Accessible.role: Accessible.Button
            Accessible.name: "bolt"
            StateLayer {
                radius: Math.min(width, height) / 2
                tint: Theme.onSurfaceVariant
                hovered: boltHover.hovered
                pressed: boltTap.pressed
            }
            CommonIcon {
                anchors.fill: parent
                name: "bolt"
                size: box.lineHeight
            }
            HoverHandler { id: boltHover }
            TapHandler {
                id: boltTap
                onTapped: box.testRequested()
            }
        }
    }
    Component {
        id: spinnerComponent
        Item {
            objectName: "delaySpinner"
            implicitWidth: box.lineHeight
            implicitHeight: box.lineHeight
            Canvas {
                id: arc
                anchors.fill: parent
                onPaint: {
                    const ctx = getContext("2d")
                    ctx.reset()
                    ctx.lineWidth = 2
                    ctx.strokeStyle = Theme.primary
                    ctx.beginPath()
                    ctx.arc(width / 2, height / 2, Math.max(0, width / 2 - 1), 0, Math.PI * 1.5)
                    ctx.stroke()
                }
                RotationAnimator on rotation {
                    from: 0
                    to: 360
                    duration: 1000
                    loops: Animation.Infinite
                }
            }
        }
    }
    Component {
        id: textComponent
        Text {
            objectName: "delayText"
            text: box.look === "timeout" ? "Timeout" : box.delay + " ms"
            color: box.look === "timeout" ? box.timeoutColor : box.look === "slow" ? box.slowColor : box.fastColor
            font: Theme.labelSmall
            elide: Text.ElideRight
            textFormat: Text.PlainText
            TapHandler { onTapped: box.testRequested() }
        }
    }
}
