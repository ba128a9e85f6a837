import QtQuick
import Quenzit

SceneFrame {
    id: scene
    heading: "Grid and editable grid"

    component Tile: Rectangle {
        property string label
        property real tall: 60
        implicitHeight: tall
        radius: 12
        color: Theme.surfaceContainerHigh
        border.color: Theme.outlineVariant
        Text {
            anchors.centerIn: parent
            text: parent.label
            font: Theme.labelLarge
            color: Theme.onSurfaceVariant
        }
    }

    Section {
        width: parent.width
        title: "CommonGrid, 4 columns, spacing 16: spans 2, 2, 2 with heights 100, 50, 30, then 1, 1, 4, 5"
        CommonGrid {
            width: Math.min(parent.width, 720)
            crossAxisCount: 4
            mainAxisSpacing: 16
            crossAxisSpacing: 16
            GridItem { crossAxisCellCount: 2; Tile { label: "span 2, 100"; tall: 100 } }
            GridItem { crossAxisCellCount: 2; Tile { label: "span 2, 50"; tall: 50 } }
            GridItem { crossAxisCellCount: 2; Tile { label: "span 2, 30"; tall: 30 } }
            GridItem { crossAxisCellCount: 1; Tile { label: "1" } }
            GridItem { crossAxisCellCount: 1; Tile { label: "1" } }
            GridItem { crossAxisCellCount: 4; Tile { label: "span 4"; tall: 40 } }
            GridItem { crossAxisCellCount: 5; Tile { label: "span 5 (capped at 4)"; tall: 40 } }
        }
    }

    Section {
        width: parent.width
        title: "CommonGrid, 8 columns, spacing 16"
        CommonGrid {
            width: Math.min(parent.width, 720)
            crossAxisCount: 8
            mainAxisSpacing: 16
            crossAxisSpacing: 16
            Repeater {
                model: 11
                GridItem {
                    required property int index
                    crossAxisCellCount: index % 3 === 0 ? 2 : 1
                    Tile { label: String(parent.index + 1); tall: 40 + (parent.index % 4) * 12 }
                }
            }
        }
    }

    Section {
        width: parent.width
        title: "SuperGrid: drag a card onto another, or press a badge"
        SuperGrid {
            width: Math.min(parent.width, 720)
            crossAxisCount: 4
            mainAxisSpacing: 16
            crossAxisSpacing: 16
            items: [
                { crossAxisCellCount: 2, label: "Network speed", tall: 90 },
                { crossAxisCellCount: 2, label: "Outbound mode", tall: 60 },
                { crossAxisCellCount: 1, label: "Traffic", tall: 60 },
                { crossAxisCellCount: 1, label: "Memory", tall: 60 },
                { crossAxisCellCount: 2, label: "Network detection", tall: 60 }
            ]
            delegate: Tile {
                label: modelData ? modelData.label : ""
                tall: modelData ? modelData.tall : 60
            }
        }
    }
}
