import QtQuick
import Quenzit

// Lists with the shared scroll bar: always visible on the left list, on hover and scroll on the
// right one, which ScrollToEndBox keeps at its end.
Item {
    Row {
        anchors.fill: parent
        anchors.margins: 24
        spacing: 24

        Column {
            width: (parent.width - 24) / 2
            height: parent.height
            spacing: 8
            Text { width: parent.width; elide: Text.ElideRight; text: "Scroll bar always visible"; font: Theme.titleSmall; color: Theme.primary }
            Item {
                width: parent.width
                height: parent.height - 40
                CommonListView {
                    id: alwaysList
                    anchors.fill: parent
                    hiddenBar: true
                    clip: true
                    model: 60
                    delegate: Text {
                        required property int index
                        width: alwaysList.width - 16
                        height: 32
                        verticalAlignment: Text.AlignVCenter
                        text: "Row " + (index + 1)
                        font: Theme.bodyMedium
                        color: Theme.onSurface
                    }
                }
                CommonScrollBar {
                    controller: alwaysList
                    thumbVisibility: true
                    trackVisibility: true
                    anchors.right: parent.right
                    height: parent.height
                }
            }
        }

        Column {
            width: (parent.width - 24) / 2
            height: parent.height
            spacing: 8
            Text { width: parent.width; elide: Text.ElideRight; text: "Kept at its end (ScrollToEndBox)"; font: Theme.titleSmall; color: Theme.primary }
            ScrollToEndBox {
                width: parent.width
                height: parent.height - 40
                controller: logList
                dataSource: logList.lines
                enable: true
                CommonListView {
                    id: logList
                    property var lines: Array.from({ length: 80 }, (_, i) => "12:" + String(10 + Math.floor(i / 6)) + ":" + String(i % 6 * 10).padStart(2, "0") + " log line " + (i + 1))
                    anchors.fill: parent
                    clip: true
                    model: lines
                    delegate: Text {
                        required property string modelData
                        width: logList.width - 16
                        height: 28
                        verticalAlignment: Text.AlignVCenter
                        text: modelData
                        font: Theme.toJetBrainsMono(Theme.bodySmall)
                        color: Theme.onSurfaceVariant
                    }
                }
            }
        }
    }
}
