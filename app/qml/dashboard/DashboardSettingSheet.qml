import QtQuick
import Quenzit

// The settings sheet of a switch card: one section of rows. It carries the card's own switch;
// the further rows of each setting come from the settings screens.
AdaptiveSheetScaffold {
    id: root

    property string rowTitle
    property bool value: false
    property var onToggle: null

    Column {
        width: parent ? parent.width : 0
        ListItem {
            objectName: "sheetSwitchRow"
            width: parent.width
            title: root.rowTitle
            delegate: SwitchRowDelegate {
                value: root.value
                onChanged: wanted => { if (root.onToggle) root.onToggle(wanted) }
            }
        }
    }
}
