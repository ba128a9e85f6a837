import QtQuick
import Quenzit

// The add chooser in its sheet over the list.
Item {
    id: scene
    property DialogHost host
    ProfilesFixture { id: fixture; columns: scene.width > 600 ? 2 : 1 }
    BaseNavigator {
        id: navigator
        anchors.fill: parent
        initialItem: ProfilesPage { profilesState: fixture; host: scene.host }
    }
    Timer {
        interval: 1
        running: true
        onTriggered: navigator.currentItem._handleShowAddExtendPage()
    }
}
