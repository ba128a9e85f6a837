import QtQuick
import QtQuick.Templates as T
import Quenzit

// One connection record of the connections and requests pages: its address, 6 below the age,
// process and traffic, 8 below a strip of chain chips (pressing one reports its name through
// `onKeyword`) with the page's optional `trailing` control at the end. A tap opens the detail
// sheet titled `detailTitle` with the record as it is at the tap (`details()` of the page model).
T.AbstractButton {
    id: root

    required property string trackerId
    required property string title
    required property string sourceRest
    required property var start
    required property var chains
    property var onKeyword: null
    property Component trailing: null
    property string detailTitle
    // The page model's details(id): the entries of the sheet.
    property var detailsOf: null
    property var now: () => Date.now()

    readonly property string ageText: {
        if (start === undefined || start === null)
            return ""
        const ago = WidgetRules.timeAgo(Number(start), now())
        return ago.key === "justNow" ? L10n.tr.text("justNow") : L10n.tr.plural(ago.key, ago.count)
    }
    readonly property string sourceText: ageText + " · " + sourceRest
    readonly property real subTitleHeight: smallMetrics.height + 20

    function openDetail() {
        const entries = typeof detailsOf === "function" ? detailsOf(trackerId) : []
        return Sheets.showExtend(root, detailView, { properties: { entries: entries, title: detailTitle } })
    }

    // A row taken again for another record starts with its chips at the beginning.
    ListView.onReused: chainStrip.positionViewAtBeginning()

    implicitWidth: 320
    implicitHeight: column.implicitHeight + 2 * (4 + 12)
    hoverEnabled: true
    onClicked: openDetail()
    Accessible.name: title

    FontMetrics {
        id: smallMetrics
        font: Theme.bodySmall
    }

    background: Rectangle {
        color: root.down ? Theme.withAlpha(Theme.onSurface, 26)
             : root.hovered ? Theme.withAlpha(Theme.onSurface, 20) : "transparent"
    }

    contentItem: Item {
        Column {
            id: column
            x: 16
            y: (parent.height - height) / 2
            width: parent.width - 32
            Text {
                objectName: "trackerTitle"
                width: parent.width
                text: root.title
                font: Theme.bodyLarge
                color: Theme.onSurface
                textFormat: Text.PlainText
                wrapMode: Text.WrapAnywhere
            }
            Item { width: 1; height: 6 }
            Text {
                objectName: "trackerSource"
                width: parent.width
                text: root.sourceText
                font: Theme.bodyMedium
                color: Theme.onSurfaceVariant
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Item { width: 1; height: 8 }
            Item {
                width: parent.width
                height: root.subTitleHeight
                ListView {
                    id: chainStrip
                    objectName: "chainStrip"
                    anchors.left: parent.left
                    anchors.right: trailingPart.left
                    anchors.rightMargin: trailingPart.item ? 8 : 0
                    height: parent.height
                    orientation: ListView.Horizontal
                    spacing: 6
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds
                    model: root.chains
                    delegate: CommonChip {
                        required property string modelData
                        height: root.subTitleHeight
                        label: modelData
                        labelStyle: Theme.bodySmall
                        onPressed: if (typeof root.onKeyword === "function") root.onKeyword(modelData)
                    }
                }
                Loader {
                    id: trailingPart
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    sourceComponent: root.trailing
                }
            }
        }
    }

    Component {
        id: detailView
        AdaptiveSheetScaffold {
            id: sheet
            property var entries: []
            TrackerInfoDetailView {
                anchors.fill: parent
                entries: sheet.entries
            }
        }
    }
}
