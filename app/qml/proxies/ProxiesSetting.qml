import QtQuick
import Quenzit

// The proxies settings sheet's body: style, sort, layout, card size and (list style only) the
// group icon style, each a strip of tiles with the current value selected. A tile stores the
// style with only its own field changed; the chosen tile changes nothing.
CommonFlickable {
    id: root
    objectName: "proxiesSetting"

    property ProxiesScope scope: null
    readonly property var style: scope ? scope.style : ({})

    contentWidth: width
    contentHeight: column.implicitHeight + 32
    clip: true

    function choose(field, value) {
        if (scope)
            scope.chooseStyle(field, value)
    }

    readonly property var sections: [
        { title: "style", field: "type", info: true, tiles: [
            { value: "tab", label: L10n.tr.byName("tab"), icon: "view_carousel" },
            { value: "list", label: L10n.tr.byName("list"), icon: "view_list" } ] },
        { title: "sort", field: "sortType", info: true, tiles: [
            { value: "none", label: L10n.tr.text("defaultText"), icon: "sort" },
            { value: "delay", label: L10n.tr.text("delay"), icon: "network_ping" },
            { value: "name", label: L10n.tr.text("name"), icon: "sort_by_alpha" } ] },
        { title: "layout", field: "layout", info: false, tiles: [
            { value: "loose", label: L10n.tr.text("loose") },
            { value: "standard", label: L10n.tr.text("standard") },
            { value: "tight", label: L10n.tr.text("tight") } ] },
        { title: "size", field: "cardType", info: false, tiles: [
            { value: "expand", label: L10n.tr.byName("expand") },
            { value: "shrink", label: L10n.tr.byName("shrink") },
            { value: "min", label: L10n.tr.byName("min") } ] },
        { title: "iconStyle", field: "iconStyle", info: false, listOnly: true, tiles: [
            { value: "none", label: L10n.tr.text("none") },
            { value: "standard", label: L10n.tr.text("standard") },
            { value: "icon", label: L10n.tr.text("onlyIcon") } ] }
    ]

    Column {
        id: column
        width: root.width
        Repeater {
            model: root.sections
            GeneratedSection {
                id: section
                required property var modelData
                required property int index
                objectName: "section_" + modelData.field
                width: column.width
                visible: !modelData.listOnly || root.style.type === "list"
                height: visible ? implicitHeight : 0
                isFirst: index === 0
                title: L10n.tr.text(modelData.title)
                // The tiles wrap onto a further row rather than run past the sheet's edge, 16 free
                // at either side: a narrow side sheet shows every tile whole.
                Item {
                    width: section.width
                    height: strip.implicitHeight
                    Flow {
                        id: strip
                        x: 16
                        width: parent.width - 32
                        spacing: 16
                        Repeater {
                            model: section.modelData.tiles
                            Loader {
                                id: tile
                                required property var modelData
                                readonly property bool chosen: root.style[section.modelData.field] === modelData.value
                                objectName: "tile_" + section.modelData.field + "_" + modelData.value
                                sourceComponent: section.modelData.info ? infoTile : textTile
                                Component {
                                    id: infoTile
                                    SettingInfoCard {
                                        cardInfo: Info { label: tile.modelData.label; iconData: tile.modelData.icon }
                                        isSelected: tile.chosen
                                        tapAction: () => root.choose(section.modelData.field, tile.modelData.value)
                                    }
                                }
                                Component {
                                    id: textTile
                                    SettingTextCard {
                                        label: tile.modelData.label
                                        isSelected: tile.chosen
                                        tapAction: () => root.choose(section.modelData.field, tile.modelData.value)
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
