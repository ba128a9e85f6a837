import QtQuick
import Quenzit

// Content that ignores pointer input (taps, drags, hovers) unless `active`; it is drawn the same
// either way, and input goes to whatever lies beneath. For drag previews, a slider whose setting
// is off and content under an add button.
PointerGate {
    id: box

    property bool active: true

    open: active
    implicitWidth: childrenRect.x + childrenRect.width
    implicitHeight: childrenRect.y + childrenRect.height
}
