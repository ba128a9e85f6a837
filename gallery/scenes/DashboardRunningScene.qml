import QtQuick
import Quenzit

// The dashboard while running: the widened start button with the run time, live totals and an
// IP result with its flag.
Item {
    id: scene
    DashboardFixture {
        id: fixture
        contentWidth: scene.width
        coreStatus: "connected"
        isStart: true
        runTime: 3723000
        mode: "global"
        tunEnable: true
        traffic: ({ up: 12582912, down: 483183820 })
        detection: ({ isLoading: false, ipInfo: { ip: "203.0.113.7", countryCode: "jp" } })
    }
    BaseNavigator {
        anchors.fill: parent
        initialItem: DashboardPage { dashState: fixture }
    }
}
