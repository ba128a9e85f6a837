import QtQuick
import Quenzit

// A page of rows behind the dialogs, so the barrier and the blur show.
Column {
    spacing: 0
    Repeater {
        model: 14
        RoundedBox {
            required property int index
            width: parent.width
            height: 56
            color: index % 2 ? Theme.surface : Theme.surfaceContainerLow
            Row {
                x: 24
                anchors.verticalCenter: parent.verticalCenter
                spacing: 16
                CommonIcon { name: ["dns", "public", "bolt", "wifi"][parent.parent.index % 4]; color: Theme.primary }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Proxy node " + (parent.parent.index + 1)
                    font: Theme.bodyLarge
                    color: Theme.onSurface
                }
            }
        }
    }
}
