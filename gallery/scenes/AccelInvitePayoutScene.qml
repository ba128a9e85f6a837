import QtQuick
import Quenzit

// The payout dialog over the invitations page, once the settings have opened payouts.
Item {
    id: scene
    property var popup: null
    Component.onDestruction: if (popup) popup.close()
    InvitePage { id: page; anchors.fill: parent; controller: GalleryAccount.inviteController() }
    Connections {
        target: page.controller
        function onChanged() {
            if (!scene.popup && !page.controller.loading && !page.controller.withdrawClosed)
                scene.popup = page.openWithdraw()
        }
    }
}
