import QtQuick
import Quenzit

// The usual popup: a card of entries [{ label, onPressed, icon, danger, subItems }] separated by
// dividers. An entry runs its action after closing the popup, or slides over to its sub-menu
// (with a back button) without closing it. An entry with neither is drawn at 30 % and inert.
RoundedBox {
    id: card

    property var items: []
    property real minWidth: 200
    property real itemPadding: 16
    property real fontSize: 15
    readonly property Item entryList: list

    implicitWidth: list.implicitWidth
    implicitHeight: list.implicitHeight
    radius: 14
    color: Theme.surfaceContainer
    antialiasing: true
    clip: true
    // The entries' own backgrounds (the danger colour) follow the rounded corners.
    layer.enabled: true
    layer.effect: ShaderEffect {
        readonly property size boxSize: Qt.size(card.width, card.height)
        readonly property real radius: card.radius
        fragmentShader: Qt.resolvedUrl("shaders/rounded_clip.frag.qsb")
    }

    PopupMenuItems {
        id: list
        width: card.width
        items: card.items
        minWidth: card.minWidth
        itemPadding: card.itemPadding
        fontSize: card.fontSize
    }
}
