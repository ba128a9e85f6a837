import QtQuick
import Quenzit

// A card's menu, then its "More" sub-menu.
Item {
    id: scene
    ProfilesFixture { id: fixture; columns: scene.width > 600 ? 2 : 1 }
    BaseNavigator {
        id: navigator
        anchors.fill: parent
        initialItem: ProfilesPage { id: page; profilesState: fixture }
    }
    Timer {
        interval: 300
        running: true
        onTriggered: {
            const grid = navigator.currentItem.grid
            for (let i = 0; i < grid.children.length; ++i) {
                const cell = grid.children[i]
                if (cell.card && cell.card.profile.id === "102" && cell.card.menuBox) {
                    cell.card.menuBox.open()
                    return
                }
            }
        }
    }
}
