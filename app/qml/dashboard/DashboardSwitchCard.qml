import QtQuick
import Quenzit

// The family of the one-row setting cards: "Options" and a switch for one field; a tap elsewhere
// opens the card's settings sheet (`sheet`, an AdaptiveSheetScaffold component).
CommonCard {
    id: root

    property string label
    property string iconName
    property bool value: false
    property var onToggle: null
    property Component sheet: null
    readonly property real _inset: Theme.mAp(16)

    implicitHeight: DashboardRules.widgetHeight(1, Theme.textScaleFactor)
    info: Info { label: root.label; iconData: root.iconName }
    tapAction: () => { if (root.sheet) Sheets.showSheet(root, root.sheet, { isScrollControlled: false }) }

    Item {
        x: root._inset
        y: 4
        width: root.width - root._inset - 8
        height: Math.max(switchControl.implicitHeight, root.height - (root.header.visible ? root.header.height : 0) - 12)

        TooltipText {
            anchors.left: parent.left
            anchors.right: switchControl.left
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            text: L10n.tr.text("options")
            font: Theme.adjustSize(Theme.titleSmall, -2)
            color: Theme.opacity80(Theme.onSurface)
            maximumLineCount: 1
            elide: Text.ElideRight
        }
        CommonSwitch {
            id: switchControl
            objectName: "cardSwitch"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            value: root.value
            onToggledTo: wanted => { if (root.onToggle) root.onToggle(wanted) }
        }
    }
}
