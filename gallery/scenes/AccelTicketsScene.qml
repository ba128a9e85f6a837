import QtQuick
import Quenzit

// The ticket list: an answered open ticket and a closed one.
Item {
    property alias page: page
    TicketsPage { id: page; anchors.fill: parent; controller: GalleryAccount.ticketsController() }
}
