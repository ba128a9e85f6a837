import QtQuick
import Quenzit

// A chip. Type "action": the whole chip is pressed. Type "delete": the chip shows a delete
// button at its end, which is what is pressed. Both show the optional `avatar` icon (a name of
// the icon font) before the label, with 4 between the label and its neighbours.
RoundedBox {
    id: root

    property string label
    property string type: "action"
    property string avatar
    property font labelStyle: Theme.labelLarge
    signal pressed()

    readonly property bool _delete: type === "delete"

    implicitWidth: row.implicitWidth + row.anchors.leftMargin + row.anchors.rightMargin
    implicitHeight: 32
    radius: Theme.shape.small
    color: "transparent"
    borderColor: Theme.outlineVariant
    borderWidth: 1
    antialiasing: true
    Accessible.role: root._delete ? Accessible.StaticText : Accessible.Button
    Accessible.name: label
    Accessible.onPressAction: if (!root._delete) root.pressed()

    StateLayer {
        radius: root.radius
        tint: Theme.onSurfaceVariant
        hovered: !root._delete && chipArea.containsMouse
        pressed: !root._delete && chipArea.pressed
    }
    MouseArea {
        id: chipArea
        anchors.fill: parent
        enabled: !root._delete
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: root.pressed()
    }

    Row {
        id: row
        anchors.fill: parent
        anchors.leftMargin: root.avatar.length > 0 ? 8 : 12
        anchors.rightMargin: root._delete ? 4 : 12
        spacing: 0

        CommonIcon {
            visible: root.avatar.length > 0
            anchors.verticalCenter: parent.verticalCenter
            name: root.avatar
            size: 18
            color: Theme.primary
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            leftPadding: 4
            rightPadding: 4
            text: root.label
            font: root.labelStyle
            color: Theme.onSurfaceVariant
            elide: Text.ElideRight
        }
        CommonIconButton {
            objectName: "chipDelete"
            visible: root._delete
            anchors.verticalCenter: parent.verticalCenter
            iconName: "close"
            iconSize: 18
            padding: 2
            Accessible.name: L10n.tr.text("delete")
            onClicked: root.pressed()
        }
    }
}
