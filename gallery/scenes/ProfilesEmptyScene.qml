import QtQuick
import Quenzit

// The profile list without a profile: the empty state and the add button only.
Item {
    id: scene
    ProfilesFixture { id: fixture; profiles: [] }
    BaseNavigator {
        anchors.fill: parent
        initialItem: ProfilesPage { profilesState: fixture }
    }
}
