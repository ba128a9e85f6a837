import QtQuick
import QtTest
import Quenzit
import "../press.js" as Press

// What the invitations and tickets pages decide themselves, on stand-in controllers: the inert
// closed-payout button, and the controls a closed ticket or a missing image key hides.
Item {
    id: scene
    width: 800
    height: 700

    Component {
        id: inviteController
        QtObject {
            property bool loading: false
            property bool detailsLoading: false
            property var stats: ({ registered: "0", rate: "0%", confirmed: "¥0.00", pending: "¥0.00", withdrawable: "¥0.00" })
            property var codes: []
            property var records: []
            property bool hasMore: false
            property bool withdrawClosed: true
            property int formsAsked: 0
            signal changed()
            signal message(string text, string kind, int durationMs)
            function start() {}
            function withdrawForm() { formsAsked += 1; return null }
        }
    }
    Component {
        id: ticketsController
        QtObject {
            property bool listLoading: false
            property var tickets: []
            property bool detailMode: true
            property var selected: ({ subject: "主题", statusText: "已关闭", statusColor: "outline",
                                      levelText: "优先级: 低", levelColor: "textPrimary", closed: true })
            property bool detailLoading: false
            property var messages: []
            property string replyText: ""
            property bool sending: false
            property bool canUploadImage: false
            signal message(string text, string kind, int durationMs)
            signal scrollToBottom()
            function start() {}
        }
    }
    Component { id: invitePage; InvitePage {} }
    Component { id: ticketsPage; TicketsPage {} }

    TestCase {
        id: testCase
        name: "InviteTicketsPages"
        when: windowShown

        function findNamed(item, name) {
            if (item.objectName === name)
                return item
            for (let i = 0; i < item.children.length; ++i) {
                const found = findNamed(item.children[i], name)
                if (found)
                    return found
            }
            if (item.contentItem && item.contentItem !== item) {
                const inContent = findNamed(item.contentItem, name)
                if (inContent)
                    return inContent
            }
            return null
        }

        function test_closed_payouts_keep_an_inert_button() {
            const controller = createTemporaryObject(inviteController, scene)
            const page = createTemporaryObject(invitePage, scene, { width: 800, height: 700, controller: controller })
            const button = findNamed(page, "withdrawButton")
            verify(button)
            compare(button.text, "提现关闭")
            verify(!button.enabled)
            mouseClick(button) // a disabled button, which the press rule would wait on: it must take nothing
            compare(controller.formsAsked, 0)

            controller.withdrawClosed = false
            compare(button.text, "申请提现")
            verify(button.enabled)
            Press.press(testCase, button)
            compare(controller.formsAsked, 1)
        }

        function test_a_closed_ticket_hides_closing_and_replying() {
            const controller = createTemporaryObject(ticketsController, scene)
            const page = createTemporaryObject(ticketsPage, scene, { width: 800, height: 700, controller: controller })
            verify(!findNamed(page, "closeChip").visible)
            verify(!findNamed(page, "replyField").visible)

            controller.selected = Object.assign({}, controller.selected, { closed: false, statusText: "待处理" })
            verify(findNamed(page, "closeChip").visible)
            verify(findNamed(page, "replyField").visible)
            // Without an image-host key there is no picture button.
            verify(!findNamed(page, "replyImage").visible)
            controller.canUploadImage = true
            verify(findNamed(page, "replyImage").visible)
        }
    }
}
