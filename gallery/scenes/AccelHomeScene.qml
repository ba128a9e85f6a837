import QtQuick
import Quenzit

// The account home without a plan: no subscription yet, no notices.
Item {
    Component.onCompleted: {
        GalleryAccount.answer("/user/getSubscribe", 200, { status: "success", data: { plan_id: null, expired_at: null } })
        GalleryAccount.answer("/user/notice/fetch", 200, { status: "success", data: [] })
        loader.active = true
    }
    Loader {
        id: loader
        anchors.fill: parent
        active: false
        sourceComponent: AccelHomePage { controller: GalleryAccount.homeController() }
    }
}
