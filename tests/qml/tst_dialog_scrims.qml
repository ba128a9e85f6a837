import QtQuick
import QtQuick.Controls
import QtTest
import Quenzit

// Every dialog dims the window behind it alike, on the light and on the dark theme: the account
// screens' popups lay the same scrim over the page as the app's common dialogs, and the account
// sheets the sheets' darker one. Looked at as drawn: the page's colour at a corner the dialog
// leaves free, before and with the dialog open.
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
    Component {
        id: detailComponent
        AccelPlanDetailSheet {
            detail: ({ name: "套餐", traffic: "100 GB 流量", hasPrice: false, priceText: "", html: "", features: [] })
        }
    }

    TestCase {
        name: "DialogScrims"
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
            tryVerify(() => distance(seen = corner(), expected) <= 3 / 255, 3000,
                      what + ": the corner does not reach " + expected)
            verify(distance(seen, expected) <= 3 / 255, what + ": drawn " + seen)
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
            for (const dark of [false, true]) {
                for (const dialog of dialogs)
                    rows.push(Object.assign({ tag: dialog.name + (dark ? ", dark" : ", light"), dark: dark }, dialog))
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
            tryVerify(themed, 3000, "the page takes the theme")
            const page = corner()
            if (data.component === null) {
                host.showMessage("message", "title", true)
                tryCompare(host, "count", 1)
                expectCorner(dimmed(page, data.alpha), data.tag)
                keyClick(Qt.Key_Escape)
                tryCompare(host, "count", 0, 3000)
                return
            }
            const popup = createTemporaryObject(data.component, scene)
            popup.open()
            tryVerify(() => popup.opened, 3000)
            expectCorner(dimmed(page, data.alpha), data.tag)
            popup.close()
            tryVerify(() => !popup.visible, 3000)
        }
    }
}
