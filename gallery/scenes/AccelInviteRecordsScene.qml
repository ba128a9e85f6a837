import QtQuick
import Quenzit

// The invitations page's records tab: the first page of the fake's 25 records.
Item {
    property alias page: page
    InvitePage { id: page; anchors.fill: parent; currentTab: 1; controller: GalleryAccount.inviteController() }
}
