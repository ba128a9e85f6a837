import QtQuick
import Quenzit

// Fixes the text scale for everything below it and reports the largest available size on every
// layout; the content fills it unchanged.
Item {
    id: manager

    default property alias content: contentArea.data
    readonly property alias textScaleFactor: state.textScaleFactor

    ThemeManagerState {
        id: state
    }

    function reportViewSize() {
        state.updateViewSize(width, height)
    }
    onWidthChanged: reportViewSize()
    onHeightChanged: reportViewSize()
    Component.onCompleted: reportViewSize()

    Item {
        id: contentArea
        anchors.fill: parent
    }
}
