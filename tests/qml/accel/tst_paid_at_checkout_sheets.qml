import QtQuick
import QtTest
import Quenzit

// A checkout that the balance paid on the spot closes the purchase sheet and the traffic-reset
// sheet (their controllers then run the paid steps; no waiting dialog is made).
Item {
    id: scene
    width: 800
    height: 900

    Component { id: purchaseSheet; AccelPurchaseSheet {} }
    Component { id: resetSheet; AccelResetTrafficSheet {} }

    // The sheets' controllers as the views see them, counting dismissals.
    Component {
        id: purchaseStub
        QtObject {
            property string planName: "轻享套餐"
            property string periodText: "月付"
            property string priceText: "¥15.00"
            property string originalPriceText: ""
            property string couponInput: ""
            property bool verifying: false
            property bool submitting: false
            property bool couponApplied: false
            property string couponName: ""
            property string couponError: ""
            property var methods: ["支付宝"]
            property int selectedMethodIndex: 0
            property string errorText: ""
            property bool canPay: true
            property int dismissals: 0
            signal changed()
            signal paymentReady(var waiting)
            signal paidAtOnce()
            function dismiss() { dismissals += 1 }
            function verifyCoupon() {}
            function selectMethod(index) {}
            function submitAndPay() {}
        }
    }
    Component {
        id: resetStub
        QtObject {
            property string amountText: "¥0.00"
            property var methods: [{ name: "支付宝", icon: "wallet", selected: true }]
            property bool processing: false
            property int dismissals: 0
            signal changed()
            signal message(string text, string kind, int durationMs)
            signal paymentReady(var waiting)
            signal paidAtOnce()
            function dismiss() { dismissals += 1 }
            function pay() {}
            function selectMethod(index) {}
        }
    }

    TestCase {
        name: "PaidAtCheckoutSheets"
        when: windowShown

        function test_the_sheet_closes_without_a_dialog_data() {
            return [
                { tag: "purchase", sheet: purchaseSheet, stub: purchaseStub },
                { tag: "traffic reset", sheet: resetSheet, stub: resetStub },
            ]
        }

        function test_the_sheet_closes_without_a_dialog(data) {
            const stub = createTemporaryObject(data.stub, scene)
            const sheet = data.sheet.createObject(scene, { controller: stub })
            sheet.open()
            tryVerify(() => sheet.opened)
            stub.paidAtOnce()
            // Closing dismisses the controller: later replies change nothing.
            tryCompare(stub, "dismissals", 1)
        }
    }
}
