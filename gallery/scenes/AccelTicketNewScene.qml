import QtQuick
import Quenzit

// The new-ticket dialog over the ticket list, with a subject typed and medium priority chosen.
Item {
    id: scene
    property var popup: null
    Component.onDestruction: if (popup) popup.close()
    TicketsPage { id: page; anchors.fill: parent; controller: GalleryAccount.ticketsController() }
    Component.onCompleted: {
        scene.popup = page.openCreate()
        scene.popup.form.subject = "无法连接香港节点"
        scene.popup.form.level = 1
    }
}
