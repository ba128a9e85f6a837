import QtQuick
import Quenzit

SceneFrame {
    id: scene
    heading: "List sections and decorated rows"
    property var host: null

    Row {
        width: parent.width
        spacing: 24
        Column {
            width: (parent.width - 24) / 2
            spacing: 8
            GeneratedSection {
                width: parent.width
                title: "generateSection (first)"
                isFirst: true
                ListItem { title: "First row" }
                ListItem { title: "Second row" }
            }
            GeneratedSectionV2 {
                width: parent.width
                title: "generateSectionV2"
                ListItem { title: "Card one" }
                ListItem { title: "Card two" }
                ListItem { title: "Card three" }
            }
            GeneratedSection {
                width: parent.width
                title: "An empty section shows no header"
            }
            CommonSelectedListItem {
                width: parent.width
                title: "CommonSelectedListItem, selected"
                isSelected: true
                onPressed: () => {}
            }
        }
        Column {
            width: (parent.width - 24) / 2
            spacing: 8
            GeneratedSectionV3 {
                width: parent.width
                title: "generateSectionV3: start, middle, end"
                DecorationListItem { title: "Start"; subtitle: "rounded top, divider"; onPressed: () => {} }
                DecorationListItem { title: "Middle"; isSelected: true; onPressed: () => {} }
                DecorationListItem { title: "End"; subtitle: "rounded bottom"; onPressed: () => {} }
            }
            GeneratedSectionV3 {
                width: parent.width
                title: "Alone (startAndEnd), invalid"
                DecorationListItem { title: "Only row"; isInvalid: true; onPressed: () => {} }
            }
            ListHeader {
                width: parent.width
                title: "Outside any group, and the drag copy"
                subtitle: "Square corners with a divider; the copy has no border"
            }
            DecorationListItem { width: parent.width; title: "No position" }
            CommonProxyDecorator {
                width: parent.width
                animation: 1
                SelectedDecorationListItem {
                    width: parent.width
                    title: "Dragged row"
                    isSelected: true
                }
            }
        }
    }
}
