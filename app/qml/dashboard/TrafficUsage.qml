import QtQuick
import QtQuick.Layouts
import Quenzit

// The up and down totals: a donut of the two (each plus one, so zero totals still split evenly),
// a legend when there is room for it, and the totals with their units.
CommonCard {
    id: root

    property var dashState: null
    readonly property var traffic: dashState ? dashState.traffic : ({ up: 0, down: 0 })
    readonly property var _colors: DashboardRules.colors(Object.assign({ dark: ThemeSource.dark }, Theme.roles))
    readonly property color upColor: _colors.upload
    readonly property color downColor: _colors.download
    readonly property var chartData: [
        { value: (traffic.up || 0) + 1, color: upColor },
        { value: (traffic.down || 0) + 1, color: downColor }
    ]
    readonly property real _inset: Theme.mAp(16)
    readonly property bool legendShown: DashboardRules.legendFits(chartRow.width - chart.width - 8,
                                                                  upWord.advanceWidth, downWord.advanceWidth)

    implicitHeight: DashboardRules.widgetHeight(2, Theme.textScaleFactor)
    tapAction: () => {}
    info: Info { label: L10n.tr.text("trafficUsage"); iconData: "data_saver_off" }

    TextMetrics { id: upWord; font: Theme.bodySmall; text: L10n.tr.text("upload") }
    TextMetrics { id: downWord; font: Theme.bodySmall; text: L10n.tr.text("download") }

    Item {
        id: body
        x: root._inset
        width: root.width - 2 * root._inset
        height: Math.max(0, root.height - (root.header.visible ? root.header.height : 0) - root._inset)

        Item {
            id: chartRow
            y: 12
            width: parent.width
            height: Math.max(0, parent.height - totals.height - 24)

            DonutChart {
                id: chart
                objectName: "trafficChart"
                width: chartRow.height
                height: chartRow.height
                duration: 300
                chartData: root.chartData
            }
            Column {
                objectName: "trafficLegend"
                visible: root.legendShown
                x: chart.width + 8
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4
                Repeater {
                    model: [{ key: "upload", color: root.upColor }, { key: "download", color: root.downColor }]
                    delegate: Row {
                        id: legendEntry
                        required property var modelData
                        spacing: 4
                        Rectangle { width: 20; height: 8; radius: 3; color: legendEntry.modelData.color; anchors.verticalCenter: parent.verticalCenter }
                        Text { text: L10n.tr.text(legendEntry.modelData.key); font: Theme.bodySmall; color: Theme.onSurfaceVariant }
                    }
                }
            }
        }
        Column {
            id: totals
            anchors.bottom: parent.bottom
            width: parent.width
            spacing: 8
            Repeater {
                model: [
                    { icon: "arrow_upward", color: root.upColor, shown: DashboardRules.traffic(root.traffic.up || 0) },
                    { icon: "arrow_downward", color: root.downColor, shown: DashboardRules.traffic(root.traffic.down || 0) }
                ]
                delegate: RowLayout {
                    id: total
                    required property var modelData
                    width: totals.width
                    spacing: 8
                    CommonIcon { name: total.modelData.icon; size: 14; color: total.modelData.color }
                    Text {
                        Layout.fillWidth: true
                        text: total.modelData.shown.value
                        font: Theme.bodySmall
                        color: Theme.onSurface
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    Text {
                        text: total.modelData.shown.unit
                        font: Theme.bodySmall
                        color: Theme.opacity60(Theme.onSurface)
                    }
                }
            }
        }
    }
}
