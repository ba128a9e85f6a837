import QtQuick
import QtQuick.Controls
import Quenzit

// The deposit variant of the payment waiting dialog when no browser took the payment page: the
// dialog as it is, the message over the scrim.
Item {
    id: scene
    property var popup: null
    Component.onDestruction: if (popup) popup.close()
    Rectangle { anchors.fill: parent; color: AppColors.pageBg }
    Component.onCompleted: {
        const controller = GalleryAccount.waitingController("deposit", false)
        const dialog = dialogComponent.createObject(Overlay.overlay, { controller: controller })
        dialog.open()
        controller.start()
        scene.popup = dialog
    }
    Component { id: dialogComponent; AccelPaymentWaitingDialog {} }
}
