import QtQuick
import Quenzit

// The captcha dialog waiting for the browser, over the sign-in page.
Item {
    id: scene
    property DialogHost host

    Component {
        id: dialogComponent
        RecaptchaDialog {}
    }

    LoginPage {
        anchors.fill: parent
        controller: GalleryAccount.loginController()
    }

    onHostChanged: if (host) host.showCommonDialog(dialogComponent, { session: GalleryAccount.captchaSession("gallery-site-key") })
}
