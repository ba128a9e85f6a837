import QtQuick
import Quenzit

// The invitations page's overview with the fake's statistics and code.
Item {
    property alias page: page
    InvitePage { id: page; anchors.fill: parent; controller: GalleryAccount.inviteController() }
}
