import QtQuick
import QtQuick.Controls
import Quenzit

// The deposit variant of the payment waiting dialog while waiting.
Item {
    id: scene
    property var popup: null
    Component.onDestruction: if (popup) popup.close()
    Rectangle { anchors.fill: parent; color: AppColors.pageBg }
    Component.onCompleted: {
        const dialog = dialogComponent.createObject(Overlay.overlay, { controller: GalleryAccount.waitingController("deposit") })
        dialog.open()
        scene.popup = dialog
    }
    Component { id: dialogComponent; AccelPaymentWaitingDialog {} }
}
