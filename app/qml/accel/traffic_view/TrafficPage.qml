import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quenzit

// The traffic history pushed from the user centre: the note on how traffic is charged, the legend,
// the stacked bar chart of the latest 14 records and the detail list, newest first. It loads on
// creation, from the refresh button and from a pull.
CommonScaffold {
    id: root
    objectName: "trafficPage"
    title: "流量明细"

    property var controller: TrafficController {}
    // Upload the lighter, download the darker in the light theme; on the dark theme the other
    // way round, with a blue the dark cards still show the rows' small arrows in.
    readonly property color uploadColor: AppColors.isDark ? "#3B82F6" : "#93C5FD"
    readonly property color downloadColor: AppColors.isDark ? "#93C5FD" : "#1D4ED8"

    Component.onCompleted: root.controller.start()

    // The account pages' one bar, the scaffold's way back behind its arrow.
    appBar: Component {
        AccelPageBar {
            title: root.title
            canGoBack: root.backButton
            showsRefresh: true
            refreshName: "trafficRefresh"
            onBack: root.goBack()
            onRefresh: root.controller.reload()
        }
    }

    Rectangle {
        anchors.fill: parent
        color: AppColors.pageBg

        AuthSpinner {
            anchors.centerIn: parent
            visible: root.controller.loading
            side: 32
            color: AppColors.textSecondary
        }

        ColumnLayout {
            objectName: "trafficEmpty"
            anchors.centerIn: parent
            visible: !root.controller.loading && root.controller.empty
            spacing: 12
            CommonIcon {
                Layout.alignment: Qt.AlignHCenter
                name: "data_usage"
                size: 56
                color: AppColors.textTertiary
            }
            Text {
                Layout.alignment: Qt.AlignHCenter
                text: "暂无流量记录"
                font.pixelSize: Theme.textSize(15)
                color: AppColors.textSecondary
            }
        }

        Flickable {
            id: flick
            objectName: "trafficContent"
            anchors.fill: parent
            visible: !root.controller.loading && !root.controller.empty
            contentHeight: content.implicitHeight + 32
            boundsBehavior: Flickable.DragOverBounds
            flickableDirection: Flickable.VerticalFlick
            onDragEnded: if (contentY < -72) root.controller.reload()

            ColumnLayout {
                id: content
                x: 16
                y: 16
                width: flick.width - 32
                spacing: 16

                // The note card.
                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: noteRow.implicitHeight + 24
                    radius: 12
                    color: AppColors.surface
                    border.color: AppColors.border
                    RowLayout {
                        id: noteRow
                        anchors.fill: parent
                        anchors.margins: 12
                        spacing: 8
                        CommonIcon { name: "info_outline"; size: 18; color: AppColors.textSecondary }
                        Text {
                            Layout.fillWidth: true
                            text: "计算公式: (实际上行 + 实际下行) × 倍率 = 扣除流量"
                            wrapMode: Text.Wrap
                            font.pixelSize: Theme.textSize(13)
                            color: AppColors.textSecondary
                        }
                    }
                }

                // The legend.
                Row {
                    Layout.alignment: Qt.AlignHCenter
                    spacing: 16
                    Repeater {
                        model: [{ text: "上行", color: root.uploadColor }, { text: "下行", color: root.downloadColor }]
                        delegate: Row {
                            required property var modelData
                            spacing: 6
                            Rectangle {
                                anchors.verticalCenter: parent.verticalCenter
                                width: 12
                                height: 12
                                radius: 2
                                color: modelData.color
                            }
                            Text {
                                text: modelData.text
                                font.pixelSize: Theme.textSize(13)
                                color: AppColors.textPrimary
                            }
                        }
                    }
                }

                // The chart: value axis at the left, grid every quarter of the top, stacked bars.
                Item {
                    id: chart
                    objectName: "trafficChart"
                    Layout.fillWidth: true
                    Layout.preferredHeight: 200
                    // The value labels' column and the dates' row grow with their text; the dates
                    // start below the reach of the lowest value label, centred on the base line, so
                    // that the first date never meets it.
                    readonly property real axisWidth: 44 * Theme.textScaleFactor
                    readonly property real dateGap: Math.max(4, labelMetrics.height / 2)
                    readonly property real dateHeight: Math.max(20, dateGap + labelMetrics.height)
                    FontMetrics {
                        id: labelMetrics
                        font.pixelSize: Theme.textSize(10)
                    }
                    readonly property real plotHeight: height - dateHeight
                    readonly property real plotWidth: width - axisWidth
                    readonly property var bars: root.controller.bars
                    readonly property real slot: bars.length > 0 ? plotWidth / bars.length : plotWidth
                    property int tipIndex: -1

                    Repeater {
                        model: root.controller.axisLabels
                        delegate: Item {
                            required property string modelData
                            required property int index
                            readonly property real lineY: chart.plotHeight * (1 - index / 4)
                            Text {
                                x: 0
                                y: parent.lineY - height / 2
                                width: chart.axisWidth - 6
                                horizontalAlignment: Text.AlignRight
                                text: modelData
                                font.pixelSize: Theme.textSize(10)
                                color: AppColors.textSecondary
                            }
                            Rectangle {
                                x: chart.axisWidth
                                y: parent.lineY
                                width: chart.plotWidth
                                height: 1
                                color: AppColors.border
                            }
                        }
                    }

                    Repeater {
                        model: chart.bars
                        delegate: Item {
                            id: barSlot
                            required property var modelData
                            required property int index
                            x: chart.axisWidth + index * chart.slot
                            width: chart.slot
                            height: chart.height
                            readonly property real totalHeight: chart.plotHeight * Math.min(1, modelData.totalGb / root.controller.axisTop)
                            readonly property real uploadHeight: chart.plotHeight * Math.min(1, modelData.uploadGb / root.controller.axisTop)

                            Item {
                                id: stack
                                width: root.controller.barWidth
                                height: barSlot.totalHeight
                                x: (barSlot.width - width) / 2
                                y: chart.plotHeight - height
                                clip: true
                                // Download above upload; only the top corners are curved.
                                Rectangle {
                                    width: parent.width
                                    height: parent.height + 4
                                    radius: 4
                                    color: root.downloadColor
                                }
                                Rectangle {
                                    width: parent.width
                                    height: barSlot.uploadHeight
                                    y: parent.height - height
                                    radius: barSlot.uploadHeight >= barSlot.totalHeight ? 4 : 0
                                    color: root.uploadColor
                                    Rectangle {
                                        visible: parent.radius > 0
                                        width: parent.width
                                        height: Math.min(4, parent.height)
                                        anchors.bottom: parent.bottom
                                        color: parent.color
                                    }
                                }
                            }
                            Text {
                                visible: modelData.labelled
                                anchors.horizontalCenter: parent.horizontalCenter
                                y: chart.plotHeight + chart.dateGap
                                text: modelData.label
                                font.pixelSize: Theme.textSize(10)
                                color: AppColors.textSecondary
                            }
                            MouseArea {
                                anchors.fill: parent
                                onPressed: chart.tipIndex = barSlot.index
                                onReleased: chart.tipIndex = -1
                                onCanceled: chart.tipIndex = -1
                            }
                        }
                    }

                    Rectangle {
                        objectName: "trafficTooltip"
                        visible: chart.tipIndex >= 0 && chart.tipIndex < chart.bars.length
                        readonly property var lines: visible ? chart.bars[chart.tipIndex].tooltip : []
                        width: tipColumn.implicitWidth + 16
                        height: tipColumn.implicitHeight + 12
                        radius: 8
                        color: AppColors.isDark ? "#E8EAED" : "#1A1C1E"
                        x: Math.max(0, Math.min(chart.width - width,
                            chart.axisWidth + (chart.tipIndex + 0.5) * chart.slot - width / 2))
                        y: 0
                        Column {
                            id: tipColumn
                            x: 8
                            y: 6
                            Repeater {
                                model: parent.parent.lines
                                delegate: Text {
                                    required property string modelData
                                    required property int index
                                    text: modelData
                                    font.pixelSize: Theme.textSize(12)
                                    font.bold: index === 3
                                    color: AppColors.isDark ? "#1A1C1E" : "#FFFFFF"
                                }
                            }
                        }
                    }
                }

                // The detail list, newest first.
                Text {
                    text: "详细记录"
                    font.pixelSize: Theme.textSize(16)
                    font.bold: true
                    color: AppColors.textPrimary
                }
                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: detailColumn.implicitHeight
                    radius: 12
                    color: AppColors.surface
                    border.color: AppColors.border
                    clip: true
                    Column {
                        id: detailColumn
                        width: parent.width
                        Repeater {
                            model: root.controller.details
                            delegate: Item {
                                required property var modelData
                                required property int index
                                width: detailColumn.width
                                height: Math.max(44, record.implicitHeight + 16)
                                Rectangle {
                                    visible: index > 0
                                    width: parent.width - 24
                                    x: 12
                                    height: 1
                                    color: AppColors.border
                                }
                                // Date, upload and download, total in one line; or the upload and
                                // download on a line of their own below the date and the total when
                                // one line does not hold them (a narrow window, large text).
                                GridLayout {
                                    id: record
                                    readonly property bool stacked: dateText.implicitWidth + transfer.implicitWidth
                                        + totalText.implicitWidth + 2 * columnSpacing > width
                                    anchors.left: parent.left
                                    anchors.right: parent.right
                                    anchors.leftMargin: 12
                                    anchors.rightMargin: 12
                                    anchors.verticalCenter: parent.verticalCenter
                                    columnSpacing: 8
                                    rowSpacing: 4
                                    Text {
                                        id: dateText
                                        Layout.row: 0
                                        Layout.column: 0
                                        Layout.preferredWidth: Math.max(48 * Theme.textScaleFactor, implicitWidth)
                                        Layout.fillWidth: record.stacked
                                        text: modelData.date
                                        font.family: "monospace"
                                        font.pixelSize: Theme.textSize(13)
                                        color: AppColors.textSecondary
                                    }
                                    RowLayout {
                                        id: transfer
                                        Layout.row: record.stacked ? 1 : 0
                                        Layout.column: record.stacked ? 0 : 1
                                        Layout.columnSpan: record.stacked ? 2 : 1
                                        Layout.fillWidth: true
                                        spacing: 8
                                        CommonIcon { name: "arrow_upward"; size: 14; color: root.uploadColor }
                                        Text {
                                            Layout.preferredWidth: Math.max(84 * Theme.textScaleFactor, implicitWidth)
                                            text: modelData.upload
                                            font.pixelSize: Theme.textSize(13)
                                            color: AppColors.textPrimary
                                        }
                                        CommonIcon { name: "arrow_downward"; size: 14; color: root.downloadColor }
                                        Text {
                                            Layout.fillWidth: true
                                            text: modelData.download
                                            font.pixelSize: Theme.textSize(13)
                                            color: AppColors.textPrimary
                                        }
                                    }
                                    Text {
                                        id: totalText
                                        Layout.row: 0
                                        Layout.column: record.stacked ? 1 : 2
                                        Layout.alignment: Qt.AlignRight
                                        text: modelData.total
                                        font.pixelSize: Theme.textSize(13)
                                        font.bold: true
                                        color: AppColors.textPrimary
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
