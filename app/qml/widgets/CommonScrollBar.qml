import QtQuick
import QtQuick.Templates as T
import Quenzit

// The app's scroll bar for a vertical flickable (`controller`): 6 thick with round ends, and the
// thumb can be dragged. With `thumbVisibility` and `trackVisibility` (callers pass both alike)
// the thumb and its track always show; otherwise the thumb shows while the content moves or the
// pointer is over the bar. Place it beside the flickable, or let BaseScrollBehavior do so.
T.ScrollBar {
    id: control

    property Flickable controller: null
    property bool thumbVisibility: false
    property bool trackVisibility: false

    orientation: Qt.Vertical
    interactive: true
    hoverEnabled: true
    minimumSize: 0.05
    padding: 2
    implicitWidth: 6 + leftPadding + rightPadding
    implicitHeight: 48
    visible: size < 1 && size > 0
    policy: thumbVisibility ? T.ScrollBar.AlwaysOn : T.ScrollBar.AsNeeded
    active: controller !== null && (controller.moving || hovered || pressed)

    Binding {
        target: control
        property: "size"
        value: control.controller ? control.controller.visibleArea.heightRatio : 0
    }
    Binding {
        target: control
        property: "position"
        value: control.controller ? control.controller.visibleArea.yPosition : 0
        when: !control.pressed
        restoreMode: Binding.RestoreNone
    }
    onPositionChanged: {
        if (pressed && controller)
            controller.contentY = controller.originY + position * controller.contentHeight
    }

    contentItem: RoundedBox {
        implicitWidth: 6
        implicitHeight: 24
        radius: 6
        color: control.pressed ? Theme.withAlpha(Theme.onSurface, 153) : Theme.withAlpha(Theme.onSurfaceVariant, 128)
        opacity: control.policy === T.ScrollBar.AlwaysOn || control.active ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 200 } }
    }
    background: RoundedBox {
        visible: control.trackVisibility
        radius: 6
        color: Theme.withAlpha(Theme.onSurface, 15)
    }
}
