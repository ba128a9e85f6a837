import QtQuick
import Quenzit

// An icon of the Material Icons font, by its ligature name ("expand_more", "close").
Text {
    property string name
    property real size: 24

    text: name
    color: Theme.onSurfaceVariant
    font.family: Theme.iconFamily
    font.pixelSize: size
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    width: size
    height: size
    renderType: Text.QtRendering
    Accessible.ignored: true
}
