import QtQuick
import Quenzit

// The sign-out confirmation over the user centre.
Item {
    id: scene
    property var dialog: null
    Component.onDestruction: if (dialog) dialog.close()
    ProfilePage {
        id: page
        anchors.fill: parent
        controller: GalleryAccount.profileController()
    }
    Connections {
        target: page.controller
        function onChanged() {
            if (page.controller.loading || scene.dialog)
                return
            scene.dialog = page.askLogout()
        }
    }
}
