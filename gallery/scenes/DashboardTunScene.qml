import QtQuick
import Quenzit

// The TUN card's settings sheet over the dashboard.
Item {
    id: scene
    DashboardFixture {
        id: fixture
        contentWidth: scene.width
        storedWidgets: ["tunButton", "systemProxyButton"]
    }
    BaseNavigator {
        anchors.fill: parent
        initialItem: DashboardPage { id: page; dashState: fixture }
    }
    Timer {
        interval: 50
        running: true
        onTriggered: {
            const card = scene.findCard(page)
            if (card)
                card.tapAction()
        }
    }
    function findCard(item) {
        if (!item)
            return null
        if (item.objectName === "tunCard")
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = findCard(item.children[i])
            if (found)
                return found
        }
        return null
    }
}
