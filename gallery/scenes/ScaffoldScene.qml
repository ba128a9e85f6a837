import QtQuick
import Quenzit

// Page scaffolds side by side: plain, searching, loading with keyword chips and a collapsed
// button.
Item {
    id: scene

    readonly property real cell: width >= 900 ? (width - 64) / 3 : width - 32
    readonly property var noSearch: text => {}

    component Filler: Column {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 8
        Repeater {
            model: 6
            Rectangle {
                required property int index
                width: parent.width
                height: 48
                radius: 12
                color: Theme.surfaceContainerHigh
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    x: 16
                    text: "Row " + (parent.index + 1)
                    font: Theme.bodyLarge
                    color: Theme.onSurface
                }
            }
        }
    }

    Flow {
        x: 16
        y: 16
        width: parent.width - 32
        spacing: 16

        CommonScaffold {
            width: scene.cell
            height: 360
            title: "Profiles"
            searchState: ({ onSearch: scene.noSearch, autoAddSearch: true })
            actions: [ CommonIconButton { iconName: "more_vert" } ]
            floatingActionButton: CommonFloatingActionButton { iconName: "add"; label: "Add" }
            Filler {}
        }
        CommonScaffold {
            id: searching
            width: scene.cell
            height: 360
            title: "Proxies"
            searchState: ({ onSearch: scene.noSearch, autoAddSearch: true, query: "" })
            Filler {}
        }
        CommonScaffold {
            id: busy
            width: scene.cell
            height: 360
            title: "Connections"
            isLoading: true
            floatingActionButton: CommonFloatingActionButton { iconName: "delete_sweep"; label: "Close all" }
            Filler {}
            Component.onCompleted: {
                addKeyword("google.com")
                addKeyword("DIRECT")
                addKeyword("192.168.1.10")
                reportUserScroll(1)
            }
        }
    }
}
