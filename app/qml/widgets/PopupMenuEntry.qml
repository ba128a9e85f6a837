import QtQuick
import QtQuick.Templates as T
import Quenzit

// One entry of a popup menu: error colours when `danger`, 30 % when disabled (neither an action
// nor sub-items), at least `minWidth` wide with 16 padding and 64 at the end.
T.AbstractButton {
    id: control

    property var entry: ({})
    property real minWidth: 200
    property real itemPadding: 16
    property real fontSize: 15
    property bool divider: false
    signal activated()

    readonly property bool danger: entry.danger === true
    readonly property color _foreground: {
        const base = danger ? Theme.onError : Theme.onSurface
        return enabled ? base : Theme.withAlpha(base, 77)
    }

    enabled: PopupMenuRules.enabled(entry)
    hoverEnabled: true
    leftPadding: itemPadding
    topPadding: itemPadding
    rightPadding: 64
    bottomPadding: itemPadding
    implicitWidth: Math.max(minWidth, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    Accessible.name: entry.label || ""
    onClicked: activated()

    background: Rectangle {
        color: control.danger ? Theme.error : Theme.surfaceContainer
        StateLayer {
            tint: control._foreground
            hovered: control.hovered
            pressed: control.pressed
        }
        Rectangle {
            visible: control.divider
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: Theme.outlineVariant
        }
    }
    contentItem: Row {
        spacing: 16
        CommonIcon {
            visible: !!control.entry.icon
            anchors.verticalCenter: parent.verticalCenter
            name: control.entry.icon || ""
            size: 19
            color: control._foreground
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: control.entry.label || ""
            font: Theme.withSize(Theme.bodyMedium, control.fontSize)
            color: control._foreground
            elide: Text.ElideRight
        }
    }
}
