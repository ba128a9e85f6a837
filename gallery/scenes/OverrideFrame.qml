import QtQuick
import Quenzit

// A navigator showing the override page of one of the gallery's fixture profiles.
BaseNavigator {
    id: frame
    property var host: null
    property string profileId
    readonly property Item page: currentItem
    initialItem: OverwritePage { profileId: frame.profileId; host: frame.host; containerHandle: GalleryOverride.handle }
}
