import QtQuick
import QtQuick.Templates as T
import Quenzit

// The extended floating action button that narrows to its icon while the user scrolls towards
// the end of the content (the nearest CommonScaffoldFabExtendedProvider) and widens again,
// label fading in, when they scroll back. Without a provider it stays extended.
T.Button {
    id: control

    property string iconName
    property string label
    readonly property bool isExtended: _provider.found ? _provider.found.isExtended : true

    readonly property InheritedLookup _provider: InheritedLookup {
        context: control
        marker: "commonScaffoldFabExtendedProvider"
    }

    padding: 16
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: 56
    hoverEnabled: true
    Accessible.name: label

    background: RoundedBox {
        radius: Theme.shape.large
        color: Theme.primaryContainer
        StateLayer {
            radius: parent.radius
            tint: Theme.onPrimaryContainer
            hovered: control.hovered
            pressed: control.pressed
        }
    }

    contentItem: Row {
        CommonIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: control.iconName
            color: Theme.onPrimaryContainer
        }
        // The label slot: its width eases (ease-out-back) between the label and nothing.
        Item {
            id: labelSlot
            objectName: "fabLabelSlot"
            anchors.verticalCenter: parent.verticalCenter
            clip: true
            height: labelText.implicitHeight
            width: control.isExtended ? labelText.implicitWidth + 8 : 0
            opacity: control.isExtended ? 1 : 0.4
            Behavior on width { NumberAnimation { duration: 200; easing.type: Easing.OutBack } }
            Behavior on opacity { NumberAnimation { duration: 200 } }
            Text {
                id: labelText
                x: 8
                text: control.label
                font: Theme.labelLarge
                color: Theme.onPrimaryContainer
                wrapMode: Text.NoWrap
                visible: control.isExtended || labelSlot.width > 8
            }
        }
    }
}
