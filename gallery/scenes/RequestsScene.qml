import QtQuick
import Quenzit

// The requests page over fixture records, newest at the top.
Item {
    ConnectionsFixture { id: fixture }
    BaseNavigator {
        anchors.fill: parent
        initialItem: RequestsPage { fixture: fixture.connectionsJson }
    }
}
