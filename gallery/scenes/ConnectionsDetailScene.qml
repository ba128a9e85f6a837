import QtQuick
import Quenzit

// The detail sheet of the first connection, opened by tapping its row.
Item {
    ConnectionsFixture { id: fixture }
    BaseNavigator {
        id: navigator
        anchors.fill: parent
        initialItem: ConnectionsPage { id: page; fixture: fixture.connectionsJson }
    }
    Timer {
        interval: 200
        running: true
        onTriggered: {
            const list = navigator.currentItem ? navigator.currentItem.listView : null
            if (list && list.itemAtIndex(0))
                list.itemAtIndex(0).openDetail()
        }
    }
}
