import QtQuick
import Quenzit

// The profile list: a current profile with a quota, one without, one being refreshed and one
// from a file; one column on a narrow view.
Item {
    id: scene
    property DialogHost host
    ProfilesFixture { id: fixture; columns: scene.width > 600 ? 2 : 1 }
    BaseNavigator {
        anchors.fill: parent
        initialItem: ProfilesPage { profilesState: fixture; host: scene.host }
    }
}
