import QtQuick
import Quenzit

// The dashboard stopped, with the default cards and no IP result.
Item {
    id: scene
    property alias fixture: fixture
    DashboardFixture { id: fixture; contentWidth: scene.width }
    BaseNavigator {
        anchors.fill: parent
        initialItem: DashboardPage { dashState: fixture }
    }
}
