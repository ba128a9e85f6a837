import QtQuick
import QtQuick.Controls
import Quenzit

// The common layout of the auth pages: a scrolling column, centred, at most 440 wide with 24 on
// each side, its items 20 apart, on the page colour. Messages that come and go (the error banner,
// a field's error) grow the column downwards: the fields stay under the pointer.
Rectangle {
    id: root

    default property alias content: column.data
    readonly property alias flickable: flickable

    // The height the shown messages add inside `item`, searched through plain columns: only the
    // banners (whole items that come and go) with `bannersOnly`, else every message.
    function transientHeight(item, bannersOnly) {
        let sum = 0
        for (let i = 0; i < item.children.length; ++i) {
            const child = item.children[i]
            if (!child.visible)
                continue
            if (child.transientHeight !== undefined) {
                const whole = child.transientWhole === true
                if (child.transientHeight > 0 && (whole || !bannersOnly))
                    sum += child.transientHeight + (whole ? item.spacing : 0)
            } else if (child.spacing !== undefined) {
                sum += transientHeight(child, bannersOnly)
            }
        }
        return sum
    }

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
            // Centred on what always shows; a banner above the fields grows upwards and a
            // field's error downwards, so the fields stay where they were.
            y: Math.max(24, (flickable.height - (implicitHeight - root.transientHeight(column, false))) / 2
                - root.transientHeight(column, true))
            spacing: 20
        }
    }
}
