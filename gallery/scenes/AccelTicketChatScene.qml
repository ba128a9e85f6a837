import QtQuick
import Quenzit

// An open ticket's conversation, with a picture the user sent and the reply box.
Item {
    id: scene
    property bool selected: false
    TicketsPage { id: page; anchors.fill: parent; controller: GalleryAccount.ticketsController() }
    Connections {
        target: page.controller
        function onChanged() {
            if (!scene.selected && !page.controller.listLoading && page.controller.tickets.length > 0) {
                scene.selected = true
                page.controller.selectTicket(0)
            }
        }
    }
}
