import QtQuick
import Quenzit

// Registration: which inputs show follows the service's site configuration, fetched first.
AuthPageBase {
    id: root

    property bool passwordHidden: true
    property bool confirmHidden: true

    controller: RegisterController {}
    Component.onCompleted: controller.start()

    // Until the site configuration request ends the page shows only the spinner.
    Binding {
        target: root.layout.flickable
        property: "visible"
        value: !root.controller.configLoading
    }
    AuthSpinner {
        parent: root
        anchors.centerIn: parent
        visible: root.controller.configLoading
        color: AppColors.textPrimary
    }

    AuthTopIcon { anchors.horizontalCenter: parent.horizontalCenter; iconName: "verified_user" }
    AuthHeader {
        width: parent.width
        title: "开启自由之旅"
        subtitle: "加入我们的全球隐私网络"
    }
    Column {
        width: parent.width
        spacing: 20
        visible: !root.controller.configLoading

        AuthErrorBanner {
            width: parent.width
            visible: root.controller.errorText.length > 0
            message: root.controller.errorText
        }
        AuthInput {
            id: emailField
            objectName: "emailInput"
            readonly property bool picked: root.controller.suffixes.length > 0
            nextInput: codeField.visible ? codeField : passwordField
            width: parent.width
            hint: picked ? "请输入邮箱用户名" : "请输入邮箱地址"
            iconName: "mail_outline"
            inputHints: picked ? Qt.ImhNone : Qt.ImhEmailCharactersOnly
            errorText: root.controller.fieldErrors.email || ""
            onEdited: text => root.controller.setField("email", text)
            trailing: AuthSuffixPicker {
                visible: root.controller.suffixes.length > 0
                controller: root.controller
            }
        }
        AuthInput {
            id: codeField
            objectName: "codeInput"
            width: parent.width
            visible: root.controller.emailVerify
            nextInput: passwordField
            hint: "请输入邮箱验证码"
            iconName: "badge"
            inputHints: Qt.ImhDigitsOnly
            errorText: root.controller.fieldErrors.code || ""
            onEdited: text => root.controller.setField("code", text)
            trailing: AuthCodeButton { controller: root.controller }
        }
        AuthInput {
            id: passwordField
            width: parent.width
            hint: "请输入密码（至少8位）"
            nextInput: confirmField
            iconName: "lock_outline"
            hidden: root.passwordHidden
            errorText: root.controller.fieldErrors.password || ""
            onEdited: text => root.controller.setField("password", text)
            trailing: AuthEyeButton {
                hidden: root.passwordHidden
                onToggled: root.passwordHidden = !root.passwordHidden
            }
        }
        AuthInput {
            id: confirmField
            width: parent.width
            hint: "请再次输入密码"
            nextInput: inviteField
            iconName: "lock_outline"
            hidden: root.confirmHidden
            errorText: root.controller.fieldErrors.confirm || ""
            onEdited: text => root.controller.setField("confirm", text)
            trailing: AuthEyeButton {
                hidden: root.confirmHidden
                onToggled: root.confirmHidden = !root.confirmHidden
            }
        }
        AuthInput {
            id: inviteField
            width: parent.width
            hint: root.controller.inviteRequired ? "请输入邀请码" : "如有邀请码请输入（可选）"
            iconName: "card_giftcard"
            errorText: root.controller.fieldErrors.invite || ""
            // Enter here does not submit.
            submit: () => {}
            onEdited: text => root.controller.setField("invite", text)
        }
        AuthPrimaryButton {
            objectName: "primaryButton"
            width: parent.width
            label: "创建账户并开始"
            loading: root.controller.loading
            onTapped: root.controller.handleRegister()
        }
        AuthDivider { width: parent.width; label: "已有账户？" }
        AuthSecondaryButton {
            width: parent.width
            label: "返回登录页面"
            onTapped: root.pop()
        }
    }
}
