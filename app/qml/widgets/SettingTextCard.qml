import QtQuick
import Quenzit

// A choice tile of the settings sheets: a label on a plain card.
CommonCard {
    id: root

    property string label

    type: "plain"
    padding: 12

    Text {
        text: root.label
        font: Theme.bodyMedium
        color: root.foregroundColor
        elide: Text.ElideRight
        textFormat: Text.PlainText
    }
}
