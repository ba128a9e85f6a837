import QtQuick
import QtQuick.Layouts
import Quenzit

// A navigation row: a plain card of radius 18 with the label and, unless `trailing` is given, a
// forward arrow; 16 around it horizontally and 4 vertically.
Item {
    id: root

    property string label
    property var tapAction: null
    property Component trailing: null
    readonly property alias card: card

    implicitWidth: card.implicitWidth + 32
    implicitHeight: card.implicitHeight + 8

    CommonCard {
        id: card
        x: 16
        y: 4
        width: root.width - 32
        type: "plain"
        radius: 18
        tapAction: root.tapAction

        RowLayout {
            width: parent.width
            spacing: 16
            Text {
                Layout.fillWidth: true
                Layout.margins: 16
                Layout.rightMargin: 0
                text: root.label
                // The label's own body-large style sits over the tile's monospace one, family
                // included: the row reads in the app's text face.
                font: Theme.bodyLarge
                color: card.foregroundColor
                // A second line rather than a cut label in a narrow window under large text.
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                textFormat: Text.PlainText
            }
            Loader {
                Layout.rightMargin: 16
                sourceComponent: root.trailing ? root.trailing : arrow
            }
        }
    }

    Component {
        id: arrow
        CommonIcon {
            objectName: "forwardArrow"
            name: "arrow_forward"
            size: 18
        }
    }
}
