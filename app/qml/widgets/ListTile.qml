import QtQuick
import QtQuick.Templates as T
import Quenzit

// The tile of a ListItem, built from the row's own parts; the switch and radio forms replace the
// trailing and leading part.
T.AbstractButton {
    id: tile

    required property Item row
    signal tapped()

    readonly property var _p: row._padding
    readonly property bool _titleTop: row.tileTitleAlignment === "titleHeight"
    readonly property bool _reacts: row.form !== "plain" || typeof row.onTap === "function"

    hoverEnabled: _reacts
    implicitHeight: Math.max(row.minTileHeight, texts.implicitHeight + 2 * row.minVerticalPadding + _p.top + _p.bottom)
    onClicked: if (_reacts) tapped()
    Accessible.name: row.title

    background: Rectangle {
        color: tile.down && tile._reacts ? Theme.withAlpha(Theme.onSurface, 26)
             : tile.hovered ? Theme.withAlpha(Theme.onSurface, 20) : "transparent"
    }

    contentItem: Item {
        Loader {
            id: leadingPart
            x: tile._p.left
            anchors.verticalCenter: tile._titleTop ? undefined : parent.verticalCenter
            y: tile._titleTop ? tile._p.top + tile.row.minVerticalPadding : 0
            sourceComponent: tile.row.form === "radio" ? radioPart : tile.row.leading
        }
        Column {
            id: texts
            x: leadingPart.item !== null ? leadingPart.x + leadingPart.width + tile.row.horizontalTitleGap : tile._p.left
            width: Math.max(0, (trailingPart.item !== null ? trailingPart.x - 16 : parent.width - tile._p.right) - x)
            anchors.verticalCenter: parent.verticalCenter
            Text {
                width: parent.width
                text: tile.row.title
                font: Theme.bodyLarge
                color: Theme.onSurface
                // A second line rather than a cut title in a narrow window under large text.
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
            Text {
                width: parent.width
                visible: tile.row.subtitle.length > 0
                text: tile.row.subtitle
                font: Theme.bodyMedium
                color: Theme.onSurfaceVariant
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
            }
        }
        Loader {
            id: trailingPart
            x: parent.width - tile._p.right - width
            anchors.verticalCenter: tile._titleTop ? undefined : parent.verticalCenter
            y: tile._titleTop ? tile._p.top + tile.row.minVerticalPadding : 0
            sourceComponent: tile.row.form === "switch" ? switchPart : tile.row.trailing
        }
    }

    Component {
        id: switchPart
        // The switch's box is 60 wide, its track 52: the row's 8 of padding and the box's own 8
        // end the track 16 from the edge, in line with the dividers and every other row's end.
        Item {
            implicitWidth: 60
            implicitHeight: rowSwitch.implicitHeight
            CommonSwitch {
                id: rowSwitch
                objectName: "rowSwitch"
                anchors.left: parent.left
                value: tile.row.delegate.value
                onToggledTo: value => { if (typeof tile.row.delegate.onChanged === "function") tile.row.delegate.onChanged(value) }
            }
        }
    }
    Component {
        id: radioPart
        CommonRadio {
            id: radio
            objectName: "rowRadio"
            readonly property InheritedLookup group: InheritedLookup {
                context: radio
                marker: "commonRadioGroup"
            }
            value: tile.row.delegate.value
            groupValue: group.found ? group.found.groupValue : null
            onChose: value => {
                const group = radio.group.found
                if (group && typeof group.onChanged === "function")
                    group.onChanged(value)
            }
        }
    }
}
