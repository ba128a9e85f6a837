import QtQuick
import QtQuick.Controls
import Quenzit

// The order-history variant of the payment waiting dialog once the order is paid.
Item {
    id: scene
    property var popup: null
    Component.onDestruction: if (popup) popup.close()
    Rectangle { anchors.fill: parent; color: AppColors.pageBg }
    Component.onCompleted: {
        GalleryAccount.answer("/user/order/check", 200, { status: "success", data: 3 })
        const controller = GalleryAccount.waitingController("orderHistory")
        const dialog = dialogComponent.createObject(Overlay.overlay, { controller: controller })
        dialog.open()
        scene.popup = dialog
        controller.checkOrderStatus()
    }
    Component { id: dialogComponent; AccelPaymentWaitingDialog {} }
}
