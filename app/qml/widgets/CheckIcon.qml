import QtQuick
import Quenzit

// The mark of a row that is valid by construction: the check-circle outline, 20 scaled with the
// text, inside 6 on every side, in the green accent turned toward the theme's primary colour.
Item {
    id: root

    readonly property real iconSize: Theme.ap(20)
    readonly property color markColor: OverrideEditors.validMarkColor(Theme.primary)

    implicitWidth: iconSize + 12
    implicitHeight: iconSize + 12

    CommonIcon {
        objectName: "checkIconGlyph"
        anchors.centerIn: parent
        name: "check_circle_outline"
        size: root.iconSize
        color: root.markColor
    }
}
