import QtQuick
import QtQuick.Controls
import Quenzit

// The common layout of the auth pages: a scrolling column, centred, at most 440 wide with 24 on
// each side, its items 20 apart, on the page colour.
Rectangle {
    id: root

    default property alias content: column.data
    readonly property alias flickable: flickable

    color: AppColors.pageBg

    Flickable {
        id: flickable
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, column.implicitHeight + 48)
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: column
            width: Math.min(440, Math.max(0, flickable.width - 48))
            x: (flickable.width - width) / 2
            y: Math.max(24, (flickable.height - implicitHeight) / 2)
            spacing: 20
        }
    }
}
