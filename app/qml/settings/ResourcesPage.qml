import QtQuick
import Quenzit

// The geo-data resources: one row per geo-data file in GeoRules' order, each with its file's size
// and age, its download address and the actions to edit the address and to update the file now.
// No navigation entry opens it in this build. `registry` stands in for Holders and `host` for
// the window where a test or the gallery brings its own.
CommonScaffold {
    id: root
    objectName: "resourcesPage"

    title: L10n.tr.text("resources")

    property QtObject registry: null
    property var host: null
    readonly property alias rows: rowColumn

    // The row of a label ("GEOIP"), or null.
    function rowFor(label) {
        for (let i = 0; i < rowColumn.children.length; ++i) {
            const slot = rowColumn.children[i]
            const row = slot.children.length > 0 ? slot.children[0] : null
            if (row && row.item && row.item.label === label)
                return row
        }
        return null
    }

    CommonFlickable {
        id: flick
        anchors.fill: parent
        contentWidth: width
        contentHeight: rowColumn.implicitHeight + 16
        clip: true

        Column {
            id: rowColumn
            width: flick.width
            Repeater {
                model: GeoRules.items()
                Column {
                    id: geoRow
                    required property var modelData
                    required property int index
                    width: rowColumn.width
                    GeoDataListItem {
                        objectName: "geo" + geoRow.modelData.label
                        width: parent.width
                        item: geoRow.modelData
                        registry: root.registry
                        host: root.host
                    }
                    // Dividers of height 0 between rows: nothing to draw.
                    Item { width: parent.width; height: 0 }
                }
            }
        }
    }
}
