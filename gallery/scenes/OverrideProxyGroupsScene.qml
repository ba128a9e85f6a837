import QtQuick
import Quenzit

// The custom proxy groups of a profile: four groups, one naming a proxy the profile lacks.
Item {
    id: scene
    property var host: null
    BaseNavigator {
        anchors.fill: parent
        initialItem: CustomProxyGroupsPage {
            profileId: GalleryOverride.proxyGroupsProfile
            host: scene.host
            containerHandle: GalleryOverride.handle
        }
    }
}
