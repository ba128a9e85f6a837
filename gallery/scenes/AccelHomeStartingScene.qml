import QtQuick
import Quenzit

// The account home with a plan while a start is under way: started, the profile still being
// applied, not yet connected.
Item {
    Component.onCompleted: {
        const now = Math.floor(Date.now() / 1000)
        GalleryAccount.answer("/user/getSubscribe", 200, { status: "success", data: {
            plan_id: 2, expired_at: now + 12 * 86400 + 600, transfer_enable: 107374182400,
            u: 5368709120, d: 16106127360 } })
        loader.active = true
    }
    Loader {
        id: loader
        anchors.fill: parent
        active: false
        sourceComponent: AccelHomePage {
            controller: GalleryAccount.homeController()
            started: true
            connected: false
            groupCount: 2
            selectedNode: "香港 01 | IPLC"
        }
    }
}
