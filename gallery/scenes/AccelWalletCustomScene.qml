import QtQuick
import Quenzit

// The custom deposit amount dialog over the wallet, with an amount typed.
Item {
    id: scene
    property alias page: page
    property var popup: null
    Component.onDestruction: if (popup) popup.close()
    Component.onCompleted: {
        scene.popup = page.openCustomAmount()
        scene.popup.input.text = "88"
    }
    WalletPage { id: page; anchors.fill: parent; controller: GalleryAccount.walletController() }
}
