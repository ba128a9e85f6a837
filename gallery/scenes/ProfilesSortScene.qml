import QtQuick
import Quenzit

// The reorder sheet over the list: a side sheet on a wide view, a bottom sheet on a narrow one.
Item {
    id: scene
    ProfilesFixture { id: fixture; columns: scene.width > 600 ? 2 : 1 }
    BaseNavigator {
        id: navigator
        anchors.fill: parent
        initialItem: ProfilesPage { profilesState: fixture }
    }
    Timer {
        interval: 1
        running: true
        onTriggered: navigator.currentItem._showReorderSheet()
    }
}
