import QtQuick
import Quenzit

// The purchase sheet of the first plan with the fake's coupon applied.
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
            if (page.controller.loading || opened.done || page.controller.cards.length === 0)
                return
            opened.done = true
            const sheet = page.openPurchase(0)
            scene.popup = sheet
            sheet.controller.couponInput = "QUENZIT10"
            sheet.controller.verifyCoupon()
        }
    }
    QtObject { id: opened; property bool done: false }
}
