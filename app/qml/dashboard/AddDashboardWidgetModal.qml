import QtQuick
import Quenzit

// The add sheet's content: the offered cards in a grid of 8 columns, each inactive under an add
// button on its top-right corner. `items` follows the page's addable list, so an added card
// leaves the sheet.
AdaptiveSheetScaffold {
    id: root

    property var items: []
    property var dashState: null
    property var onAdd: null

    title: L10n.tr.text("add")

    Item {
        width: parent ? parent.width : 0
        height: grid.height + 32

        CommonGrid {
            id: grid
            objectName: "addGrid"
            x: 16
            y: 16
            width: parent.width - 32
            crossAxisCount: 8
            mainAxisSpacing: 16
            crossAxisSpacing: 16

            Repeater {
                model: root.items
                delegate: GridItem {
                    id: cell
                    required property string modelData
                    crossAxisCellCount: DashboardRules.span(modelData)

                    Item {
                        objectName: "added_" + cell.modelData
                        width: cell.width
                        height: preview.height
                        ActivateBox {
                            active: false
                            width: parent.width
                            height: preview.height
                            DashboardWidgetCard {
                                id: preview
                                width: parent.width
                                name: cell.modelData
                                dashState: root.dashState
                            }
                        }
                        // Over the corner by 8, and tappable where it overhangs the card.
                        CommonFilledButton {
                            objectName: "addButton_" + cell.modelData
                            x: parent.width - width + 8
                            y: -8
                            width: 24
                            height: 24
                            leftPadding: 0
                            rightPadding: 0
                            topPadding: 0
                            bottomPadding: 0
                            contentItem: CommonIcon { name: "add"; size: 20; color: Theme.onPrimary; horizontalAlignment: Text.AlignHCenter; verticalAlignment: Text.AlignVCenter }
                            onClicked: if (root.onAdd) root.onAdd(cell.modelData)
                        }
                    }
                }
            }
        }
    }
}
