import QtQuick
import Quenzit

// The account screens' controls at rest and busy, on the account page's ground: each busy mark
// has to show on the fill it turns.
Rectangle {
    color: AppColors.pageBg

    SceneFrame {
        anchors.fill: parent
        heading: "Account controls, busy"

        Section {
            width: parent.width
            title: "Filled: at rest, busy and disabled (paying), busy and enabled"
            Flow {
                width: parent.width
                spacing: 12
                AccelFilledButton { text: "确认支付" }
                AccelFilledButton { text: "确认支付"; busy: true; enabled: false }
                AccelFilledButton { text: "确认支付"; busy: true }
            }
        }
        Section {
            width: parent.width
            title: "Outlined: at rest and busy"
            Flow {
                width: parent.width
                spacing: 12
                AccelOutlineButton { text: "加载更多" }
                AccelOutlineButton { text: "加载更多"; busy: true }
            }
        }
        Section {
            width: parent.width
            title: "Sign-in: at rest and submitting"
            Column {
                width: Math.min(parent.width, 440)
                spacing: 12
                AuthPrimaryButton { width: parent.width; label: "立即登录账户" }
                AuthPrimaryButton { width: parent.width; label: "立即登录账户"; loading: true }
            }
        }
    }
}
