import QtQuick
import Quenzit

// The gift card dialog over the user centre, with a code typed.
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
            scene.dialog = page.openGiftCard()
            scene.dialog.controller.code = "GIFT-2025-ABCD"
        }
    }
}
