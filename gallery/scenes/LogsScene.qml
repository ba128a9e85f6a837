import QtQuick
import Quenzit

// The logs page filtered by the "error" level chip.
Item {
    ConnectionsFixture { id: fixture }
    BaseNavigator {
        id: navigator
        anchors.fill: parent
        initialItem: LogsPage { fixture: fixture.logsJson }
    }
    Timer {
        interval: 100
        running: true
        onTriggered: if (navigator.currentItem) navigator.currentItem.addKeyword("error")
    }
}
