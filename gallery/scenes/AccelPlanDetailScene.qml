import QtQuick
import Quenzit

// The detail sheet of the first plan.
Item {
    id: scene
    property var popup: null
    Component.onDestruction: if (popup) popup.close()
    PlansPage {
        id: page
        anchors.fill: parent
        controller: GalleryAccount.plansController()
    }
    Connections {
        target: page.controller
        function onChanged() {
            if (!page.controller.loading && !opened.done && page.controller.cards.length > 0) {
                opened.done = true
                scene.popup = page.openDetail(0)
            }
        }
    }
    QtObject { id: opened; property bool done: false }
}
