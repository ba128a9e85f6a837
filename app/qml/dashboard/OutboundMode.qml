import QtQuick
import Quenzit

// The two-row mode choice: one radio row per mode under the card's header.
CommonCard {
    id: root

    property var dashState: null
    readonly property string mode: dashState ? dashState.mode : "rule"
    readonly property real _s: (Theme.textScaleFactor - 1) * 0.5 + 1

    implicitHeight: DashboardRules.widgetHeight(2, Theme.textScaleFactor)
    tapAction: () => {}
    info: Info { label: L10n.tr.text("outboundMode"); iconData: "call_split" }

    TextMetrics { id: line; font: Theme.bodyMedium; text: "Mg" }

    Column {
        id: rows
        y: 12
        width: root.width
        readonly property real available: Math.max(0, root.height - 24 - (root.header.visible ? root.header.height : 0))
        readonly property real rowHeight: Math.min(available / 3, line.height + 16)

        Repeater {
            model: ["rule", "global", "direct"]
            delegate: Item {
                id: row
                required property string modelData
                objectName: "modeRow_" + modelData
                width: rows.width
                height: rows.rowHeight
                TapHandler { onTapped: root.dashState && root.dashState.changeMode(row.modelData) }
                CommonRadio {
                    id: radio
                    x: 12 * root._s
                    anchors.verticalCenter: parent.verticalCenter
                    value: row.modelData
                    groupValue: root.mode
                    onChose: root.dashState && root.dashState.changeMode(row.modelData)
                }
                Text {
                    anchors.left: radio.right
                    anchors.leftMargin: 8
                    anchors.right: parent.right
                    anchors.rightMargin: 16 * root._s
                    anchors.verticalCenter: parent.verticalCenter
                    text: L10n.tr.byName(row.modelData)
                    font: Theme.bodyMedium
                    color: Theme.onSurface
                    elide: Text.ElideRight
                }
            }
        }
    }
}
