import QtQuick
import Quenzit

// The add sheet over the dashboard in edit mode: the cards not shown, each under an add button.
Item {
    id: scene
    DashboardFixture {
        id: fixture
        contentWidth: scene.width
        storedWidgets: ["tunButton", "trafficUsage"]
    }
    BaseNavigator {
        anchors.fill: parent
        initialItem: DashboardPage {
            id: page
            dashState: fixture
            Component.onCompleted: Qt.callLater(() => page._handleUpdateIsEdit().then(() => Qt.callLater(() => page._showAddWidgetsModal())))
        }
    }
}
