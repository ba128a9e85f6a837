import QtQuick
import Quenzit

// The dashboard in edit mode: shaking cards with delete badges, the add button and save.
Item {
    id: scene
    DashboardFixture {
        id: fixture
        contentWidth: scene.width
        storedWidgets: ["outboundModeV2", "tunButton", "trafficUsage"]
        detection: ({ isLoading: true, ipInfo: null })
    }
    BaseNavigator {
        anchors.fill: parent
        initialItem: DashboardPage { id: page; dashState: fixture; Component.onCompleted: Qt.callLater(() => page._handleUpdateIsEdit()) }
    }
}
