import QtQuick
import Quenzit

// The order history without orders.
Item {
    property alias page: page
    Component.onCompleted: {
        GalleryAccount.answer("/user/order/fetch", 200, { data: [] })
    }
    OrdersPage { id: page; anchors.fill: parent; controller: GalleryAccount.ordersController() }
}
