import QtQuick
import Quenzit

// The bottom navigation bar of the mobile view in the standard Material 3 look: 80 high, labels
// always shown, the selected destination's icon on a secondary-container indicator. Choosing a
// destination reports it; the bar never moves the pages itself.
Rectangle {
    id: bar

    property var items: []
    property int currentIndex: 0
    signal destinationSelected(int index, string label)

    implicitHeight: 80
    height: 80
    color: Theme.surfaceContainer

    Row {
        anchors.fill: parent
        Repeater {
            model: bar.items
            delegate: Item {
                id: destination
                required property var modelData
                required property int index
                readonly property bool selected: index === bar.currentIndex
                objectName: "destination_" + modelData.label
                width: bar.width / Math.max(1, bar.items.length)
                height: bar.height

                Column {
                    anchors.centerIn: parent
                    spacing: 4
                    RoundedBox {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 64
                        height: 32
                        radius: 16
                        color: destination.selected ? Theme.secondaryContainer : "transparent"
                        CommonIcon {
                            anchors.centerIn: parent
                            name: destination.modelData.icon
                            size: 24
                            color: destination.selected ? Theme.onSecondaryContainer : Theme.onSurfaceVariant
                        }
                    }
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: Math.min(implicitWidth, destination.width - 8)
                        text: HomeRules.labelText(destination.modelData.label)
                        font: Theme.labelMedium
                        color: destination.selected ? Theme.onSurface : Theme.onSurfaceVariant
                        elide: Text.ElideRight
                        horizontalAlignment: Text.AlignHCenter
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: bar.destinationSelected(destination.index, destination.modelData.label)
                }
            }
        }
    }
}
