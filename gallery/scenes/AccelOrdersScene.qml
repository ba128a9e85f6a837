import QtQuick
import Quenzit

// The order history with one order of every status.
Item {
    property alias page: page
    Component.onCompleted: {
        const now = Math.floor(Date.now() / 1000)
        const plan = { id: 2, name: "标准套餐" }
        GalleryAccount.answer("/user/order/fetch", 200, { data: [
            { trade_no: "2026121500000001", status: 0, type: 1, total_amount: 2500, created_at: now - 3600, plan: plan },
            { trade_no: "2026121500000002", status: 1, type: 2, total_amount: 7000, created_at: now - 86400, plan: plan },
            { trade_no: "2026121500000003", status: 2, type: 3, total_amount: 1234, created_at: now - 2 * 86400, plan: plan },
            { trade_no: "2026121500000004202612150000000420261215", status: 3, type: 4, total_amount: 1000, created_at: now - 9 * 86400, plan: null },
            { trade_no: "2026121500000005", status: 4, type: 0, total_amount: 99900, created_at: 0, plan: plan },
            { trade_no: "2026121500000006", status: null, type: null, plan: plan }
        ] })
    }
    OrdersPage { id: page; anchors.fill: parent; controller: GalleryAccount.ordersController() }
}
