import QtQuick
import QtQuick.Templates as T
import Quenzit

// The app's tooltip: inverse surface, small radius, body-small text, shown above its parent, or
// below it where above would reach into the window's own title bar (the window's
// `titleBarHeight`, where it has one) and cover its buttons. It takes no keys: Escape goes on to
// what is under it (back, or the dialog it lies over), and the way back passes over it (its
// background marks it as a tooltip for AccelRoot).
T.ToolTip {
    id: control

    x: parent ? (parent.width - implicitWidth) / 2 : 0
    y: -implicitHeight - 4
    margins: 8
    // The popup flips to the parent's other side rather than cross into the top margin.
    topMargin: _titleBarHeight + margins
    padding: 8
    topPadding: 4
    bottomPadding: 4
    implicitWidth: Math.min(implicitContentWidth + leftPadding + rightPadding, 360)
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    closePolicy: T.Popup.CloseOnPressOutsideParent | T.Popup.CloseOnReleaseOutsideParent

    readonly property real _titleBarHeight: {
        const window = parent ? parent.Window.window : null
        return window && window.titleBarHeight !== undefined ? window.titleBarHeight : 0
    }

    contentItem: Text {
        objectName: "toolTipText"
        text: control.text
        font: Theme.bodySmall
        color: Theme.onInverseSurface
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
    }
    background: RoundedBox {
        readonly property bool toolTipPart: true
        radius: Theme.shape.extraSmall
        color: Theme.inverseSurface
    }
}
