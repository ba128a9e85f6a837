import QtQuick
import QtQuick.Controls
import Quenzit

// Holds the app's content and shows the status messages over it, and over any dialog or popup
// open on it, one at a time, each for 3 s in raising order, as a card at the top right that a
// swipe dismisses. message(text,
// actionState) queues one; actionState is {label, onPressed} or nothing. Status texts are shown
// as plain text, so texts from outside the app cannot add links or images.
Item {
    id: manager
    objectName: "statusManager"

    readonly property bool statusMessageManager: true
    default property alias content: contentLayer.data
    // The overlay's offset from the top of the window and the top system inset.
    property real overlayTopOffset: 0
    property real topInset: 0
    readonly property alias model: messages
    // Messages wait: nobody can see the window.
    readonly property bool held: messages.held
    readonly property Item card: switcher.currentItem

    function message(text, actionState) {
        messages.message(text === undefined || text === null ? "" : String(text), actionState)
    }

    StatusMessagesModel {
        id: messages
        // A failure told while the window is hidden to the tray or minimised waits until it is
        // seen, rather than passing in a window nobody looks at.
        held: manager.Window.visibility === Window.Hidden || manager.Window.visibility === Window.Minimized
    }
    Component.onDestruction: messages.clear()

    Item {
        id: contentLayer
        anchors.fill: parent
    }

    // Over every dialog, sheet and popup of the window and their scrims (the account's notice
    // opening as a start fails, a purchase sheet): a message raised while one is open is read in
    // full, not drawn under it. Shown only while a message is, and passed by the back input as a
    // tooltip is: it is no popup the user opened.
    Popup {
        id: layer
        readonly property var last: messages.messages.length > 0 ? messages.messages[messages.messages.length - 1] : null
        x: manager.width - width - 12
        y: manager.overlayTopOffset + manager.topInset + 8
        z: 1000000
        // As wide as the card: a popup takes the presses on all of itself, and beside the card
        // they belong to what lies below.
        width: Math.min(Math.max(0, manager.width - 24), 500)
        height: last ? switcher.implicitHeight : 0
        padding: 0
        modal: false
        dim: false
        focus: false
        closePolicy: Popup.NoAutoClose
        // Draws nothing; marks the popup as one the back input passes.
        background: Item {
            readonly property bool toolTipPart: true
        }
        visible: manager.visible && (last !== null || height > 0)
        Behavior on height {
            NumberAnimation { duration: 100 }
        }

        FadeThroughBox {
            id: switcher
            objectName: "statusMessageLayer"
            anchors.fill: parent
            alignment: Qt.AlignRight | Qt.AlignVCenter
            child: layer.last ? cardComponent : null
            childKey: layer.last ? layer.last.id : undefined
            childProperties: layer.last ? { message: layer.last } : ({})
        }
    }

    Component {
        id: cardComponent
        Item {
            id: card
            objectName: "statusCard"
            property var message
            property real availableWidth: Math.max(0, manager.width - 24)
            // The switcher may stretch its children: the card keeps to its own width at the
            // right edge.
            readonly property real cardWidth: Math.min(availableWidth, 500)
            readonly property alias surface: surface
            // How far the switcher has faded the card in (1 once it stands).
            readonly property real shownOpacity: parent ? parent.opacity : 0
            implicitWidth: cardWidth
            implicitHeight: Math.max(54, row.implicitHeight + 16)

            // The card follows the pointer sideways; far enough, it is dismissed.
            DragHandler {
                id: swipe
                target: surface
                yAxis.enabled: false
                onActiveChanged: {
                    if (active)
                        return
                    if (Math.abs(surface.x - surface.restX) > card.cardWidth * 0.3)
                        messages.cancelMessage(card.message.id)
                    else
                        surface.x = surface.restX
                }
            }

            RoundedBox {
                id: surface
                objectName: "statusCardSurface"
                readonly property real restX: card.width - card.cardWidth
                x: restX
                y: (card.height - height) / 2
                width: card.cardWidth
                height: card.implicitHeight
                radius: 14
                color: Theme.surfaceContainerHigh
                opacity: 1 - Math.min(0.6, Math.abs(x - restX) / Math.max(1, card.cardWidth))

                // Elevation: a soft shadow under the card.
                Rectangle {
                    z: -1
                    anchors.fill: parent
                    anchors.topMargin: 3
                    anchors.bottomMargin: -3
                    radius: 14
                    color: Theme.withAlpha(Theme.shadow, 40)
                }

                Row {
                    id: row
                    x: 16
                    anchors.verticalCenter: parent.verticalCenter
                    width: card.cardWidth - 32
                    spacing: 16

                    Text {
                        id: label
                        objectName: "statusText"
                        width: row.width - (actionBox.visible ? actionBox.width + row.spacing : 0)
                        anchors.verticalCenter: parent.verticalCenter
                        text: card.message ? card.message.text : ""
                        textFormat: Text.PlainText
                        font: Theme.labelLarge
                        color: Theme.onSurfaceVariant
                        wrapMode: Text.Wrap
                        maximumLineCount: 3
                        elide: Text.ElideRight
                    }

                    CommonMinFilledButtonTheme {
                        id: actionBox
                        visible: card.message ? card.message.hasAction : false
                        anchors.verticalCenter: parent.verticalCenter

                        CommonFilledButton {
                            objectName: "statusAction"
                            tonal: true
                            text: card.message ? card.message.actionLabel : ""
                            onClicked: messages.pressAction(card.message.id)
                        }
                    }
                }
            }
        }
    }
}
