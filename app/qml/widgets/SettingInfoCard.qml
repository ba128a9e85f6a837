import QtQuick
import Quenzit

// A choice tile of the settings sheets: the info's icon and label on a plain card.
CommonCard {
    id: root

    required property Info cardInfo

    type: "plain"
    padding: 12

    Row {
        spacing: 8
        CommonIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: root.cardInfo.iconData
            color: root.iconColor
            visible: name.length > 0
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: root.cardInfo.label
            font: Theme.bodyMedium
            color: root.foregroundColor
            elide: Text.ElideRight
            textFormat: Text.PlainText
        }
    }
}
