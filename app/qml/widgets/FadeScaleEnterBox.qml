import QtQuick
import Quenzit

// Plays the fade-and-scale entrance once, when first shown: 300 ms along ease-in-out. Later
// changes of the content do not replay it.
FadeScaleEnterTransition {
    id: root

    readonly property bool running: controller.animating
    animation: Theme.curve("easeInOut", controller.value)

    AnimationController {
        id: controller
        duration: 300
    }
    Component.onCompleted: controller.forward()
}
