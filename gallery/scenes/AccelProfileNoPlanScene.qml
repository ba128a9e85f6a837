import QtQuick
import Quenzit

// The user centre of an account without a plan, after a failed first load of its record.
Item {
    Component.onCompleted: {
        GalleryAccount.answer("/user/getSubscribe", 500, { message: "服务器繁忙" })
        loader.active = true
    }
    Loader {
        id: loader
        anchors.fill: parent
        active: false
        sourceComponent: ProfilePage { controller: GalleryAccount.profileController() }
    }
}
