import QtQuick
import Quenzit

// The sign-in page the gate shows while no login is held.
AuthPageBase {
    id: root

    property bool passwordHidden: true
    readonly property alias emailInput: emailInput
    readonly property alias passwordInput: passwordInput
    readonly property alias primaryButton: primaryButton

    controller: LoginController {}

    Component {
        id: registerComponent
        RegisterPage {}
    }
    Component {
        id: forgotComponent
        ForgotPasswordPage {}
    }

    AuthTopIcon { anchors.horizontalCenter: parent.horizontalCenter; iconName: "verified_user" }
    AuthHeader {
        width: parent.width
        title: "欢迎回来"
        subtitle: "请输入您的凭据以访问您的私人网络"
    }
    AuthErrorBanner {
        objectName: "errorBanner"
        width: parent.width
        visible: root.controller.errorText.length > 0
        message: root.controller.errorText
    }
    AuthInput {
        id: emailInput
        objectName: "emailInput"
        width: parent.width
        hint: "请输入邮箱地址"
        iconName: "mail_outline"
        inputHints: Qt.ImhEmailCharactersOnly
        nextInput: passwordInput
        errorText: root.controller.fieldErrors.email || ""
        onEdited: text => root.controller.setField("email", text)
    }
    AuthInput {
        id: passwordInput
        objectName: "passwordInput"
        width: parent.width
        hint: "请输入密码"
        iconName: "lock_outline"
        hidden: root.passwordHidden
        errorText: root.controller.fieldErrors.password || ""
        submit: () => root.controller.handleLogin()
        onEdited: text => root.controller.setField("password", text)
        trailing: AuthEyeButton {
            hidden: root.passwordHidden
            onToggled: root.passwordHidden = !root.passwordHidden
        }
    }
    Item {
        width: parent.width
        height: forgotLink.implicitHeight
        Text {
            id: forgotLink
            objectName: "forgotLink"
            anchors.right: parent.right
            text: "忘记密码？"
            font.pixelSize: Theme.textSize(13)
            font.weight: Font.DemiBold
            color: AppColors.textSecondary
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: root.push(forgotComponent)
            }
        }
    }
    AuthPrimaryButton {
        id: primaryButton
        objectName: "primaryButton"
        width: parent.width
        label: "立即登录账户"
        loading: root.controller.loading
        onTapped: root.controller.handleLogin()
    }
    AuthDivider { width: parent.width; label: "新用户？" }
    AuthSecondaryButton {
        objectName: "registerButton"
        width: parent.width
        label: "创建新账户"
        onTapped: root.push(registerComponent, {
            loginSuccessHandler: root.loginSuccessHandler ? root.loginSuccessHandler : () => root.loginSucceeded()
        })
    }
}
