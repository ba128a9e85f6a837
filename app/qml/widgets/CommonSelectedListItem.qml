import QtQuick
import Quenzit

// A single selectable card row: a tap on the card runs `onPressed`, the check box `onSelected`.
Item {
    id: root

    property string title
    property bool isSelected: false
    property var onSelected: null
    property var onPressed: null

    implicitWidth: 320
    implicitHeight: card.implicitHeight + 8

    CommonCard {
        id: card
        x: 16
        y: 4
        width: root.width - 32
        implicitHeight: Math.max(Theme.bodyMedium.pixelSize * 1.43 + 32, label.implicitHeight + 24)
        type: "filled"
        radius: 18
        isSelected: root.isSelected
        tapAction: root.onPressed
        Item {
            width: card.width
            height: card.height
            Text {
                id: label
                x: 16
                width: parent.width - 16 - box.width - 16
                anchors.verticalCenter: parent.verticalCenter
                text: root.title
                font: Theme.bodyLarge
                color: card.foregroundColor
                elide: Text.ElideRight
            }
            CommonCheckBox {
                id: box
                width: 24
                height: 24
                anchors.right: parent.right
                anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                value: root.isSelected
                onChanged: () => { if (typeof root.onSelected === "function") root.onSelected() }
            }
        }
    }
}
