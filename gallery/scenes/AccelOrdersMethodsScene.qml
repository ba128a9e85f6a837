import QtQuick
import Quenzit

// The payment method choice of a pending order (the fake's three methods, one without a name).
Item {
    property alias page: page
    Component.onDestruction: if (page._methodDialog) page._methodDialog.close()
    Component.onCompleted: {
        GalleryAccount.answer("/user/order/getPaymentMethod", 200, { data: [
            { id: 1, name: "支付宝" }, { id: 2, name: "微信支付" }, { id: 3 }
        ] })
        page.controller.goToPay("2025010112000002")
    }
    OrdersPage { id: page; anchors.fill: parent; controller: GalleryAccount.ordersController() }
}
