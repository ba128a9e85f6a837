import QtQuick
import Quenzit

// The entrance look at progress `animation` (0 to 1): opacity rises linearly over the first 30 %
// (fully opaque from there), and the content grows from `startScale` (0.7) along decelerate.
Item {
    id: root

    property real animation: 1
    property real startScale: 0.7

    implicitWidth: childrenRect.x + childrenRect.width
    implicitHeight: childrenRect.y + childrenRect.height
    opacity: Math.max(0, Math.min(1, animation / 0.3))
    scale: startScale + (1 - startScale) * Theme.curve("decelerate", animation)
}
