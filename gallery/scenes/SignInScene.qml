import QtQuick
import Quenzit

// The sign-in page after the service refused the password.
Item {
    id: scene

    LoginPage {
        id: page
        anchors.fill: parent
        controller: GalleryAccount.loginController()
    }

    Component.onCompleted: {
        GalleryAccount.answer("/passport/auth/login", 422, { message: "邮箱或密码错误" })
        page.emailInput.text = "demo@quenzit.test"
        page.controller.setField("email", page.emailInput.text)
        page.passwordInput.text = "wrong-password"
        page.controller.setField("password", page.passwordInput.text)
        page.controller.handleLogin()
    }
}
