import QtQuick
import Quenzit

// The user centre with a plan close to its expiry, traffic above 90 %, a reset day and a group
// link (the gallery's clock stands at 2025-01-01).
Item {
    Component.onCompleted: {
        GalleryAccount.answer("/user/getSubscribe", 200, { status: "success", data: {
            email: "someone.with.a.long.address@example.com", plan_id: 2, plan: { name: "标准月付" },
            expired_at: 1735689600 + 5 * 86400, transfer_enable: 107374182400,
            u: 21474836480, d: 75161927680, reset_day: 12 } })
        GalleryAccount.answer("/user/comm/config", 200, { status: "success", data: {
            telegram_discuss_link: "https://t.example.com/group" } })
        loader.active = true
    }
    Loader {
        id: loader
        anchors.fill: parent
        active: false
        sourceComponent: ProfilePage { controller: GalleryAccount.profileController() }
    }
}
