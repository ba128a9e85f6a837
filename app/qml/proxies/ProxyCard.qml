import QtQuick
import Quenzit

// One member of a group: its name, its type or description, and its delay. Pressing the card
// chooses the proxy by the group's rule; pressing the delay figure tests this proxy. Sizes:
// "expand" (name, description, delay), "shrink" and "min" (name, then type and delay on one line;
// "min" with a one-line name). The height is fixed per size (ProxyCardMetrics.itemHeight).
Item {
    id: card
    objectName: "proxyCard"

    property ProxiesScope scope: null
    property string groupName
    property string groupType
    property var testUrl: null
    property string cardType: "expand"
    property ProxyCardMetrics metrics: null

    property string name
    property string type
    property string description
    property var delay: null
    property bool selected: false
    property bool pinned: false

    readonly property bool computed: groupType === "URLTest" || groupType === "Fallback"
        || groupType === "url-test" || groupType === "fallback"
    readonly property real _bm: metrics ? metrics.bodyMedium : 20
    readonly property real _bs: metrics ? metrics.bodySmall : 16
    readonly property real _ls: metrics ? metrics.labelSmall : 14

    function changeProxy() {
        if (scope)
            scope.changeProxy(groupName, groupType, name, L10n.tr.text("notSelectedTip"))
    }
    function testDelay() {
        if (scope)
            scope.testProxy(name, type, testUrl)
    }

    CommonCard {
        id: surface
        objectName: "proxyCardSurface"
        anchors.fill: parent
        type: "plain"
        isSelected: card.selected
        tapAction: () => card.changeProxy()

        Item {
            implicitHeight: column.implicitHeight
            width: surface.width
            height: surface.height

            Column {
                id: column
                x: 12
                width: parent.width - 24
                anchors.verticalCenter: parent.verticalCenter
                spacing: 0

                EmojiText {
                    objectName: "proxyName"
                    width: parent.width - (pinMark.visible ? pinMark.width : 0)
                    height: card.cardType === "min" ? card._bm : card._bm * 2
                    text: card.name
                    font: Theme.bodyMedium
                    color: surface.foregroundColor
                    maxLines: card.cardType === "min" ? 1 : 2
                }
                Item { width: 1; height: 8 }
                Loader {
                    width: parent.width
                    sourceComponent: card.cardType === "expand" ? expandedFoot : compactFoot
                }
            }
            // The pin of a url-test or fallback group's fixed choice, at the end of the name's
            // first line, which leaves it room; the footer line stays clear in every size.
            // Built only where it shows, so the many cards without one carry nothing for it.
            Loader {
                id: pinMark
                active: card.computed && card.pinned
                visible: active
                x: parent.width - 8 - width
                y: card.cardType === "min" ? column.y + (card._bm - height) / 2 : 8
                sourceComponent: Rectangle {
                    objectName: "pinMark"
                    width: pin.implicitWidth + 8
                    height: width
                    radius: width / 2
                    color: Theme.secondaryContainer
                    SelectIcon { id: pin; anchors.centerIn: parent }
                }
            }
        }
    }

    Component {
        id: expandedFoot
        Column {
            width: parent ? parent.width : 0
            EmojiText {
                objectName: "proxyDescription"
                width: parent.width
                height: card._bs
                text: card.description
                font: Theme.bodySmall
                color: Theme.withAlpha(surface.foregroundColor, 204)
                maxLines: 1
            }
            Item { width: 1; height: 6 }
            DelayBox {
                width: parent.width
                lineHeight: card._ls
                delay: card.delay
                alignment: Qt.AlignLeft
                onTestRequested: card.testDelay()
            }
        }
    }
    Component {
        id: compactFoot
        Item {
            width: parent ? parent.width : 0
            height: card._bs
            TooltipText {
                objectName: "proxyType"
                anchors.left: parent.left
                anchors.right: delayBox.left
                anchors.rightMargin: 4
                anchors.verticalCenter: parent.verticalCenter
                text: card.type
                font: Theme.bodySmall
                color: Theme.withAlpha(surface.foregroundColor, 204)
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            DelayBox {
                id: delayBox
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: Math.max(implicitWidth, card._ls)
                lineHeight: card._ls
                delay: card.delay
                alignment: Qt.AlignRight
                onTestRequested: card.testDelay()
            }
        }
    }

}
