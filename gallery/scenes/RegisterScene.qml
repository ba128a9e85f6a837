import QtQuick
import Quenzit

// Registration limited to two domains, the picker open and the code's countdown running.
Item {
    id: scene

    Component.onCompleted: {
        GalleryAccount.siteConfig({ email_whitelist_suffix: ["gmail.com", "qq.com"], is_invite_force: 1 })
        loader.active = true
    }

    Loader {
        id: loader
        anchors.fill: parent
        active: false
        sourceComponent: RegisterPage {
            id: page
            controller: GalleryAccount.registerController()
            Connections {
                target: page.controller
                function onSiteConfigChanged() {
                    if (page.controller.configLoading)
                        return
                    page.controller.setField("email", "alice")
                    page.controller.sendEmailCode()
                    scene.openPicker(page)
                }
            }
        }
    }

    function openPicker(item) {
        const stack = [item]
        while (stack.length > 0) {
            const each = stack.pop()
            if (each.objectName === "suffixPicker") {
                each.openMenu()
                return
            }
            if (each.objectName === "emailInput")
                each.text = "alice"
            for (let i = 0; i < each.children.length; ++i)
                stack.push(each.children[i])
        }
    }
}
