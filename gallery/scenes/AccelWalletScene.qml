import QtQuick
import Quenzit

// The wallet with the fake's balance.
Item {
    property alias page: page
    WalletPage { id: page; anchors.fill: parent; controller: GalleryAccount.walletController() }
}
