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

    function findInput(item, name) {
        if (item.objectName === name)
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = findInput(item.children[i], name)
            if (found)
                return found
        }
        return null
    }

    Component.onCompleted: {
        const values = { email: "demo@quenzit.test", code: "654321", password: "new-password", confirm: "new-password" }
        for (const name in values) {
            page.controller.setField(name, values[name])
            const input = findInput(page, name + "Input")
            if (input)
                input.text = values[name]
        }
        page.controller.handleResetPassword()
    }
}
