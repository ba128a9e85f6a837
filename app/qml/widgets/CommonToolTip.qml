import QtQuick
import QtQuick.Templates as T
import Quenzit

// The app's tooltip: inverse surface, small radius, body-small text, shown above its parent.
T.ToolTip {
    id: control

    x: parent ? (parent.width - implicitWidth) / 2 : 0
    y: -implicitHeight - 4
    margins: 8
    padding: 8
    topPadding: 4
    bottomPadding: 4
    implicitWidth: Math.min(implicitContentWidth + leftPadding + rightPadding, 360)
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutsideParent | T.Popup.CloseOnReleaseOutsideParent

    contentItem: Text {
        text: control.text
        font: Theme.bodySmall
        color: Theme.onInverseSurface
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
    }
    background: RoundedBox {
        radius: Theme.shape.extraSmall
        color: Theme.inverseSurface
    }
}
