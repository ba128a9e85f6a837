import QtQuick
import Quenzit

// A page sliding in over the one beneath it, with a faint shadow cast beside its leading edge.
// `animation` is the incoming page's progress (0 hidden, 1 shown); `secondaryAnimation` the
// progress of a page pushed over this one, which shifts this page a third of its width away.
// Each runs its forward curve while rising and its reverse curve while falling.
Item {
    id: root

    default property alias content: page.data
    // The item the page lives in, for content made after the transition (createObject).
    readonly property Item contentItem: page
    property real animation: 1
    property real secondaryAnimation: 0
    property bool linearTransition: false

    readonly property bool mirrored: LayoutMirroring.enabled
    readonly property real primaryProgress: linearTransition
        ? animation
        : ViewRules.curve("fastEaseInToSlowEaseOut", animation, primaryFalling)
    readonly property real secondaryProgress: linearTransition
        ? secondaryAnimation
        : (secondaryFalling ? ViewRules.curve("easeInToLinear", secondaryAnimation)
                            : ViewRules.curve("linearToEaseOut", secondaryAnimation))
    // The shadow has no in-between: none before half-way, all of it from there on.
    readonly property bool shadowShown: ViewRules.curve("linearToEaseOut", animation) >= 0.5
    readonly property real pageX: primaryLayer.x + secondaryLayer.x

    property bool primaryFalling: false
    property bool secondaryFalling: false
    property real _lastAnimation: animation
    property real _lastSecondary: secondaryAnimation

    onAnimationChanged: {
        primaryFalling = animation < _lastAnimation
        _lastAnimation = animation
    }
    onSecondaryAnimationChanged: {
        secondaryFalling = secondaryAnimation < _lastSecondary
        _lastSecondary = secondaryAnimation
    }

    Item {
        id: secondaryLayer
        width: root.width
        height: root.height
        x: (root.mirrored ? 1 : -1) * root.width / 3 * root.secondaryProgress

        Item {
            id: primaryLayer
            width: root.width
            height: root.height
            x: (root.mirrored ? -1 : 1) * root.width * (1 - root.primaryProgress)

            EdgeShadow {
                id: shadow
                objectName: "edgeShadow"
                pageWidth: root.width
                height: root.height
                width: implicitWidth
                x: offsetX
                rightToLeft: root.mirrored
                visible: root.shadowShown
                colors: [Qt.rgba(0, 0, 0, 4 / 255), Qt.rgba(0, 0, 0, 0)]
            }

            Item {
                id: page
                anchors.fill: parent
            }
        }
    }
}
