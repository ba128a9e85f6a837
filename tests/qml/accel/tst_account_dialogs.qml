import QtQuick
import QtQuick.Controls
import QtTest
import Quenzit
import "../press.js" as Press

// The account screens' dialogs and sheets as the user meets them. They dim the window behind them
// like every other dialog, on the light and on the dark theme: the same scrim as the app's common
// dialogs, the sheets the sheets' darker one; looked at as drawn, the page's colour at a corner
// the dialog leaves free, before and with the dialog open. And Escape closes each that a tap
// outside closes, wherever the focus was when it opened.
Item {
    id: scene
    width: 800
    height: 600

    Rectangle {
        anchors.fill: parent
        color: AppColors.pageBg
    }
    DialogHost {
        id: host
        anchors.fill: parent
    }

    Component {
        id: confirmComponent
        AccelConfirmDialog { title: "取消订单"; text: "确定要取消该订单吗？" }
    }
    Component {
        id: signOutComponent
        AccelProfileConfirmDialog { title: "退出登录"; message: "确定要退出登录吗？"; danger: true }
    }
    Component {
        id: progressComponent
        AccelProgressDialog { text: "正在退出登录..." }
    }
    Component {
        id: methodsComponent
        AccelPaymentMethodDialog { methods: [{ id: 1, name: "支付宝" }] }
    }
    Component {
        id: amountComponent
        AccelCustomAmountDialog {}
    }
    Component {
        id: noticeComponent
        AccelNoticeDialog { notice: ({ title: "公告", content: "内容" }) }
    }
    QtObject {
        id: ticketForm
        property string subject
        property string message
        property string level: "low"
        property bool submitting: false
        property bool uploading: false
        property bool canUploadImage: true
        signal closeRequested
        function dismiss() {}
        function submit() {}
        function uploadImageFile(path) {}
    }
    Component {
        id: newTicketComponent
        AccelNewTicketDialog { form: ticketForm }
    }
    QtObject {
        id: payoutForm
        property bool isWithdraw: true
        property string availableText: "¥96.00"
        property string errorText: ""
        property var methods: ["支付宝", "USDT"]
        property string method: "支付宝"
        signal accepted
        function submit(amount, account) {}
    }
    Component {
        id: payoutComponent
        AccelCommissionDialog { form: payoutForm }
    }
    QtObject {
        id: giftCard
        property bool busy: false
        property string code
        signal closeRequested
        function redeem() {}
        function close() {}
    }
    Component {
        id: giftCardComponent
        AccelGiftCardDialog { controller: giftCard }
    }
    // Where the focus was: a control of the page under the dialog.
    Button {
        id: opener
        x: 600
        y: 560
        text: "open"
    }
    Component {
        id: detailComponent
        AccelPlanDetailSheet {
            detail: ({ name: "套餐", traffic: "100 GB 流量", hasPrice: false, priceText: "", html: "", features: [] })
        }
    }

    TestCase {
        name: "AccountDialogs"
        when: windowShown

        function cleanup() {
            AppColors.chosen = ""
            ThemeSource.dark = false
        }

        // The window's colour at its top left corner, which every dialog leaves free.
        function corner() {
            const image = grabImage(scene)
            return image.pixel(3, 3)
        }

        // `page` dimmed by black at `alpha`.
        function dimmed(page, alpha) {
            return Qt.rgba(page.r * (1 - alpha), page.g * (1 - alpha), page.b * (1 - alpha), 1)
        }

        function distance(a, b) {
            return Math.max(Math.abs(a.r - b.r), Math.abs(a.g - b.g), Math.abs(a.b - b.b))
        }

        // Waits for the scrim to have faded in to `expected` at the corner.
        function expectCorner(expected, what) {
            let seen = corner()
            for (let waited = 0; distance(seen, expected) > 3 / 255 && waited < Press.patience; waited += 50) {
                wait(50)
                seen = corner()
            }
            verify(distance(seen, expected) <= 3 / 255,
                   what + ": the corner does not reach " + expected + ", drawn " + seen)
        }

        function test_scrim_data() {
            const dialogs = [
                { name: "confirmation", component: confirmComponent, alpha: 0.38 },
                { name: "sign-out confirmation", component: signOutComponent, alpha: 0.38 },
                { name: "progress", component: progressComponent, alpha: 0.38 },
                { name: "payment methods", component: methodsComponent, alpha: 0.38 },
                { name: "custom amount", component: amountComponent, alpha: 0.38 },
                { name: "notice", component: noticeComponent, alpha: 0.38 },
                { name: "plan detail sheet", component: detailComponent, alpha: 138 / 255 },
                { name: "common dialog", component: null, alpha: 0.38 },
            ]
            const rows = []
            // The dark theme's scrims are stronger: the light ones hardly dim a nearly black page.
            const darkAlpha = alpha => alpha === 0.38 ? 0.72 : 0.78
            for (const dark of [false, true]) {
                for (const dialog of dialogs) {
                    const row = Object.assign({ tag: dialog.name + (dark ? ", dark" : ", light"), dark: dark }, dialog)
                    if (dark)
                        row.alpha = darkAlpha(dialog.alpha)
                    rows.push(row)
                }
            }
            return rows
        }

        function test_scrim(data) {
            AppColors.chosen = data.dark ? "dark" : "light"
            ThemeSource.dark = data.dark
            const themed = () => {
                const lightness = corner().hslLightness
                return data.dark ? lightness < 0.2 : lightness > 0.8
            }
            tryVerify(themed, Press.patience, "the page takes the theme")
            // The page's colour is taken once the theme's change has come to rest: under load the
            // first look may still fall in its animation.
            let page = corner()
            tryVerify(() => {
                const now = corner()
                const settled = distance(now, page) === 0
                page = now
                return settled
            }, 10000, "the page's colour comes to rest")
            if (data.component === null) {
                host.showMessage("message", "title", true)
                tryCompare(host, "count", 1)
                expectCorner(dimmed(page, data.alpha), data.tag)
                keyClick(Qt.Key_Escape)
                tryCompare(host, "count", 0, Press.patience)
                return
            }
            const popup = createTemporaryObject(data.component, scene)
            popup.open()
            tryVerify(() => popup.opened, Press.patience)
            expectCorner(dimmed(page, data.alpha), data.tag)
            popup.close()
            tryVerify(() => !popup.visible, Press.patience)
        }

        function test_escape_closes_data() {
            return [
                { tag: "confirmation", component: confirmComponent },
                { tag: "sign-out confirmation", component: signOutComponent },
                { tag: "payment methods", component: methodsComponent },
                { tag: "custom amount", component: amountComponent },
                { tag: "notice", component: noticeComponent },
                { tag: "new ticket", component: newTicketComponent },
                { tag: "payout", component: payoutComponent },
                { tag: "gift card", component: giftCardComponent },
                { tag: "plan detail sheet", component: detailComponent },
            ]
        }

        function test_escape_closes(data) {
            opener.forceActiveFocus()
            const popup = createTemporaryObject(data.component, scene)
            const state = { closed: false }
            popup.closed.connect(() => state.closed = true)
            popup.open()
            tryVerify(() => popup.opened, Press.patience)
            keyClick(Qt.Key_Escape)
            tryVerify(() => state.closed, Press.patience, "Escape leaves the " + data.tag + " open")
        }
    }
}
