import QtQuick
import Quenzit

// Password recovery with an e-mail code; after a reset it goes back to sign-in by itself.
AuthPageBase {
    id: root

    property bool passwordHidden: true
    property bool confirmHidden: true

    controller: ForgotPasswordController {}
    Component.onCompleted: controller.start()

    AuthTopIcon { anchors.horizontalCenter: parent.horizontalCenter; iconName: "vpn_key" }
    AuthHeader {
        width: parent.width
        title: "找回访问权"
        subtitle: "请填写以下信息以重置您的账户密码"
    }
    AuthErrorBanner {
        objectName: "successBanner"
        width: parent.width
        success: true
        visible: root.controller.successText.length > 0
        message: root.controller.successText
    }
    AuthErrorBanner {
        objectName: "errorBanner"
        width: parent.width
        visible: root.controller.errorText.length > 0
        message: root.controller.errorText
    }
    AuthInput {
        id: emailField
        objectName: "emailInput"
        width: parent.width
        hint: "请输入注册邮箱"
        iconName: "mail_outline"
        inputHints: Qt.ImhEmailCharactersOnly
        nextInput: codeField
        errorText: root.controller.fieldErrors.email || ""
        onEdited: text => root.controller.setField("email", text)
    }
    AuthInput {
        id: codeField
        objectName: "codeInput"
        width: parent.width
        hint: "请输入邮箱验证码"
        iconName: "badge"
        inputHints: Qt.ImhDigitsOnly
        nextInput: passwordField
        errorText: root.controller.fieldErrors.code || ""
        onEdited: text => root.controller.setField("code", text)
        trailing: AuthCodeButton { controller: root.controller }
    }
    AuthInput {
        id: passwordField
        objectName: "passwordInput"
        width: parent.width
        hint: "请输入新密码（至少8位）"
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
        objectName: "confirmInput"
        width: parent.width
        hint: "请再次输入新密码"
        iconName: "lock_outline"
        hidden: root.confirmHidden
        errorText: root.controller.fieldErrors.confirm || ""
        submit: () => root.controller.handleResetPassword()
        onEdited: text => root.controller.setField("confirm", text)
        trailing: AuthEyeButton {
            hidden: root.confirmHidden
            onToggled: root.confirmHidden = !root.confirmHidden
        }
    }
    AuthPrimaryButton {
        objectName: "primaryButton"
        width: parent.width
        label: "确认并重置密码"
        loading: root.controller.loading
        onTapped: root.controller.handleResetPassword()
    }
    AuthSecondaryButton {
        width: parent.width
        label: "返回登录页面"
        backArrow: true
        onTapped: root.pop()
    }
}
