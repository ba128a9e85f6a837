import QtQuick
import Quenzit

// A card row of a group that reads as one rounded block: corners of 24 at the group's ends (from
// the nearest ItemPositionProvider; none: square), a divider under every row but the last, an
// invalid one and the drag copy. The drag copy (under a ProxyDecoratorProvider) has no border and
// ignores taps.
Item {
    id: root

    property string title
    property string subtitle
    property Component leading: null
    property Component trailing: null
    property bool isSelected: false
    property bool isInvalid: false
    property real horizontalTitleGap: 16
    property var padding: ({ left: 16, right: 16, top: 0, bottom: 0 })
    property real minVerticalPadding: 6
    property var onPressed: null
    // More than one line wraps the title (anywhere, names may have no blanks) up to that many.
    property int titleMaxLines: 1

    readonly property InheritedLookup _positionLookup: InheritedLookup { context: root; marker: "itemPositionProvider" }
    readonly property InheritedLookup _proxyLookup: InheritedLookup { context: root; marker: "proxyDecoratorProvider" }
    readonly property bool isProxy: _proxyLookup.found !== null && _proxyLookup.found.isProxy === true
    readonly property string position: _positionLookup.found ? _positionLookup.found.position : ""
    readonly property bool roundTop: position === "start" || position === "startAndEnd"
    readonly property bool roundBottom: position === "end" || position === "startAndEnd"
    readonly property bool hasDivider: !isInvalid && !isProxy && !roundBottom
    readonly property alias card: card
    readonly property alias titleItem: titleText

    implicitWidth: 320
    implicitHeight: Math.max(54, texts.implicitHeight + 2 * minVerticalPadding + padding.top + padding.bottom)

    CommonCard {
        id: card
        anchors.fill: parent
        type: "filled"
        isSelected: root.isSelected
        isInvalid: root.isInvalid
        tapAction: root.isProxy ? null : root.onPressed
        shape: root.isProxy ? { border: false }
            : { topLeft: root.roundTop ? 24 : 0, topRight: root.roundTop ? 24 : 0,
                bottomLeft: root.roundBottom ? 24 : 0, bottomRight: root.roundBottom ? 24 : 0 }
    }

    // The parts sit beside the card rather than in it: a card without a tap action is disabled,
    // and the buttons of a row (remove, the invalid mark) must still take their taps.
    Item {
        anchors.fill: card
        enabled: !root.isProxy
        Loader {
            id: leadingPart
            x: root.padding.left
            anchors.verticalCenter: parent.verticalCenter
            sourceComponent: root.leading
        }
        Column {
            id: texts
            x: leadingPart.item !== null ? leadingPart.x + leadingPart.width + root.horizontalTitleGap : root.padding.left
            width: Math.max(0, (trailingPart.item !== null ? trailingPart.x - 8 : parent.width - root.padding.right) - x)
            anchors.verticalCenter: parent.verticalCenter
            TooltipText {
                id: titleText
                width: parent.width
                text: root.title
                font: Theme.bodyLarge
                color: card.foregroundColor
                maximumLineCount: root.titleMaxLines
                wrapMode: root.titleMaxLines > 1 ? Text.WrapAtWordBoundaryOrAnywhere : Text.NoWrap
            }
            Text {
                width: parent.width
                visible: root.subtitle.length > 0
                text: root.subtitle
                font: Theme.bodyMedium
                color: Theme.onSurfaceVariant
                elide: Text.ElideRight
            }
        }
        Loader {
            id: trailingPart
            x: parent.width - root.padding.right - width
            anchors.verticalCenter: parent.verticalCenter
            sourceComponent: root.trailing
        }
    }
    Rectangle {
        objectName: "divider"
        visible: root.hasDivider
        x: 14
        width: parent.width - 28
        anchors.bottom: parent.bottom
        height: 1
        color: Theme.outlineVariant
        opacity: 0.5
    }
}
