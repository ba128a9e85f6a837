import QtQuick
import Quenzit

// The connections page over fixture connections.
Item {
    ConnectionsFixture { id: fixture }
    BaseNavigator {
        anchors.fill: parent
        initialItem: ConnectionsPage { fixture: fixture.connectionsJson }
    }
}
