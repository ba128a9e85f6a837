import QtQuick
import Quenzit

// The plan store on its one-time tab.
Item {
    PlansPage {
        id: page
        anchors.fill: parent
        controller: GalleryAccount.plansController()
        Component.onCompleted: page.controller.filterIndex = 2
    }
}
