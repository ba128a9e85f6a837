import QtQuick
import Quenzit

// The deposit order page of a deposit of 50 with the fake's payment methods.
Item {
    property alias page: loader.item
    Loader {
        id: loader
        anchors.fill: parent
        sourceComponent: DepositOrderPage { controller: GalleryAccount.depositOrderController(50) }
    }
}
