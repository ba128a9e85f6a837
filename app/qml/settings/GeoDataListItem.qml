import QtQuick
import Quenzit

// One geo-data file, laid out as a settings row: the label, and while it has an address the file
// line (size and age, an empty line of the same height without a readable file), the address in
// lighter text and the Edit and Sync chips (a small progress indicator instead of Sync while a
// sync runs). Tapping the row does nothing.
Item {
    id: root

    required property var item
    property QtObject registry: null
    property var host: null
    readonly property alias rowState: rowState
    readonly property var address: addressField.value

    readonly property string title: item.label

    implicitWidth: 320
    implicitHeight: Math.max(56, texts.implicitHeight + 24)

    GeoDataRowState {
        id: rowState
        registry: SettingsRegistry.resolve(root.registry)
        index: GeoRules.items().findIndex(each => each.key === root.item.key)
    }
    SettingField {
        id: addressField
        registry: root.registry
        field: "patchClashConfigProvider.geoXUrl." + root.item.key
        // A changed address rebuilds the row, and the file line is read again.
        onValueChanged: rowState.refresh()
    }

    // Opens the address dialog; stores a valid changed address, refuses an invalid one.
    function updateUrl() {
        const target = ContextShortcuts.dialogHost(root, root.host)
        const current = root.address
        if (!target || typeof current !== "string")
            return Promise.resolve(null)
        return target.showCommonDialog(urlDialog, {
            title: root.item.label,
            value: current,
            defaultValue: GeoRules.defaultAddress(root.item.key)
        }).then(result => {
            const decision = GeoRules.decide(result, current)
            if (decision === "invalid")
                target.showMessage(GeoRules.invalidText, root.item.label, false)
            else if (decision === "store")
                addressField.write(result)
            return decision
        })
    }

    Component { id: urlDialog; UpdateGeoUrlFormDialog {} }

    Column {
        id: texts
        x: 16
        y: 12
        width: Math.max(0, root.width - 32)
        spacing: 2
        Text {
            objectName: "geoTitle"
            width: parent.width
            text: root.title
            font: Theme.bodyLarge
            color: Theme.onSurface
            elide: Text.ElideRight
        }
        Column {
            objectName: "geoSubtitle"
            width: parent.width
            visible: typeof root.address === "string" && root.address.length > 0
            spacing: 4
            Text {
                objectName: "fileLine"
                width: parent.width
                // An empty line keeps its height.
                text: rowState.fileLine.length > 0 ? rowState.fileLine : " "
                font: Theme.bodyMedium
                color: Theme.onSurfaceVariant
                elide: Text.ElideRight
            }
            Text {
                objectName: "addressText"
                width: parent.width
                text: root.address ?? ""
                font: Theme.bodySmall
                color: Theme.outline
                wrapMode: Text.WrapAnywhere
                textFormat: Text.PlainText
            }
            Row {
                spacing: 8
                topPadding: 4
                CommonChip {
                    objectName: "editChip"
                    label: L10n.tr.text("edit")
                    avatar: "edit"
                    onPressed: root.updateUrl()
                }
                CommonChip {
                    objectName: "syncChip"
                    visible: !rowState.busy
                    label: L10n.tr.text("sync")
                    avatar: "sync"
                    onPressed: rowState.sync()
                }
                Item {
                    objectName: "syncProgress"
                    visible: rowState.busy
                    width: 32
                    height: 32
                    CommonCircleLoading {
                        anchors.centerIn: parent
                        maxWidth: 20
                        maxHeight: 20
                    }
                }
            }
        }
    }
}
