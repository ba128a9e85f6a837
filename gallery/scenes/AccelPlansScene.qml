import QtQuick
import Quenzit

// The plan store with the fake's plans.
Item {
    property alias page: page
    PlansPage { id: page; anchors.fill: parent; controller: GalleryAccount.plansController() }
}
