import QtQuick
import Quenzit

// The expand-more arrow, turned half a turn while `expand`: 200 ms along fast-out-slow-in on
// each change; shown already turned when it starts expanded.
CommonIcon {
    id: root

    property bool expand: false

    name: "expand_more"
    rotation: 180 * Theme.curve("fastOutSlowIn", controller.value)

    AnimationController {
        id: controller
        duration: 200
    }
    onExpandChanged: expand ? controller.forward() : controller.reverse()
    Component.onCompleted: controller.set(expand ? 1 : 0)
}
