import QtQuick
import Quenzit

// Password recovery right after a successful reset: the green box, the button still spinning.
Item {
    id: scene

    ForgotPasswordPage {
        id: page
        anchors.fill: parent
        controller: GalleryAccount.forgotPasswordController()
    }

    Component.onCompleted: {
        const values = { email: "demo@quenzit.test", code: "654321", password: "new-password", confirm: "new-password" }
        for (const name in values)
            page.controller.setField(name, values[name])
        page.controller.handleResetPassword()
    }
}
