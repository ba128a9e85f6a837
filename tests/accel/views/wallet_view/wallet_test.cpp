/*
 * Checks the wallet page against the fake account service: how balance, currency and renewal are
 * read, which amounts are accepted, how a deposit becomes an order, and how the renewal switch
 * behaves. Tests change the fake's data or script a reply, trigger a load or an action, wait until
 * the matching busy flag falls, and compare the shown text or the body that was sent. Messages and
 * the order page the wallet hands over are collected in the fixture.
 */
#include "accel/views/wallet_view/deposit_order_controller.h"
#include "accel/views/wallet_view/wallet_controller.h"

#include "screen_fixture.h"

#include <QPointer>

#include <memory>

namespace quenzit::test {
namespace {

using namespace std::chrono_literals;

class WalletTest : public ScreenFixture {
protected:
    // The handlers are connected before start() so that messages from the first load are kept too.
    // The returned wallet has finished loading, so tests can compare its values at once.
    std::unique_ptr<WalletController> open()
    {
        auto wallet = std::make_unique<WalletController>(services());
        QObject::connect(wallet.get(), &WalletController::message,
            [this](const QString& text, const QString&, int) { messages_.push_back(text.toStdString()); });
        QObject::connect(wallet.get(), &WalletController::orderReady,
            [this](DepositOrderController* order) { order_ = order; });
        wallet->start();
        EXPECT_TRUE(until([&] { return !wallet->loading(); }));
        return wallet;
    }
    // Waits for a new user request as well as for the end of loading, because the first load has
    // already left one in the fake's log.
    void reload(WalletController& wallet)
    {
        const std::size_t before = requestsTo("/user/info");
        wallet.loadData();
        ASSERT_TRUE(until([&] { return requestsTo("/user/info") > before && !wallet.loading(); }));
    }

    std::vector<std::string> messages_;
    // Guarded and not owned. Tests also use it as the sign that an order was made, as it stays
    // null until orderReady.
    QPointer<DepositOrderController> order_;
};

TEST_F(WalletTest, BalanceIsCentsInTheAccountsCurrencyAndOnlyTheNumberOneTurnsRenewalOn)
{
    // Cents are shown with two decimals, 1234 as 12.34, and a minus sign goes before the symbol:
    // -5 gives "-$0.05". A null balance counts as 0 and a null symbol falls back to "¥". Renewal
    // is on just for the number 1; the text "1" and the value true leave it off.
    struct Case {
        Json balance;
        Json symbol;
        Json renewal;
        const char* shown;
        bool renewalOn;
    } cases[] = {
        {1234, nullptr, 1, "¥12.34", true},
        {1234, "$", 0, "$12.34", false},
        {-5, "$", "1", "-$0.05", false},
        {nullptr, nullptr, true, "¥0.00", false},
    };
    // The same wallet is reloaded for all cases, so a value left over from the case before would
    // show up as a failure.
    auto wallet = open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        fake_.data().user["balance"] = c.balance;
        fake_.data().user["auto_renewal"] = c.renewal;
        fake_.data().accountConfig["currency_symbol"] = c.symbol;
        reload(*wallet);
        EXPECT_EQ(wallet->balanceText().toStdString(), c.shown);
        EXPECT_EQ(wallet->autoRenewal(), c.renewalOn);
    }
    // The last case left the symbol null, so the preset labels carry the fallback "¥" again.
    EXPECT_EQ(wallet->presets().at(2).toMap()["label"].toString().toStdString(), "¥50");
}

TEST_F(WalletTest, AMalformedBalanceKeepsTheEarlierValuesAndWritesTheLine)
{
    fake_.data().user["balance"] = 1234;
    fake_.data().user["auto_renewal"] = 1;
    fake_.data().accountConfig["currency_symbol"] = "$";
    auto wallet = open();
    ASSERT_EQ(wallet->balanceText().toStdString(), "$12.34");

    // 12.5 is not a whole number of cents, so reading stops at the balance. The new renewal value
    // and symbol in the same load are then not taken either, though both are valid.
    fake_.data().user["balance"] = 12.5;
    fake_.data().user["auto_renewal"] = 0;
    fake_.data().accountConfig["currency_symbol"] = "€";
    reload(*wallet);
    EXPECT_EQ(wallet->balanceText().toStdString(), "$12.34");
    EXPECT_TRUE(wallet->autoRenewal());
    EXPECT_TRUE(consoleHas("加载钱包数据失败: "));

    // A symbol that is no text: the balance read before it stays taken.
    fake_.data().user["balance"] = 99;
    // Values are taken one by one and not as a unit. The symbol fails after the balance, so 99
    // cents appear next to the "$" kept from the first load.
    fake_.data().accountConfig["currency_symbol"] = 7;
    reload(*wallet);
    EXPECT_EQ(wallet->balanceText().toStdString(), "$0.99");
}

TEST_F(WalletTest, CustomAmountsAreWholePositiveNumbersWhoseCentsFit)
{
    // Surrounding spaces are dropped and leading zeros go, so "007" becomes "7". Signs, decimals
    // and hexadecimal are refused. At the limit, 92233720368547758 * 100 = 9223372036854775800 is
    // just below 9223372036854775807, while one more unit would need 9223372036854775900.
    struct Case {
        const char* typed;
        const char* taken; // empty: refused
    } cases[] = {
        {"0", ""},
        {"-5", ""},
        {"abc", ""},
        {"10.5", ""},
        {"", ""},
        {"  ", ""},
        {"0x14", ""},
        {" 20 ", "20"},
        {"1000000", "1000000"},
        {"007", "7"},
        // The largest amount whose cents fit a signed 64-bit integer, and the first that does not.
        {"92233720368547758", "92233720368547758"},
        {"92233720368547759", ""},
        {"99999999999999999999", ""},
    };
    auto wallet = open();
    for (const Case& c : cases)
        EXPECT_EQ(wallet->customAmount(QString::fromUtf8(c.typed)).toStdString(), c.taken)
            << '"' << c.typed << '"';

    // Whatever reaches the deposit is checked again: nothing wrapped is ever sent.
    wallet->deposit(QStringLiteral("92233720368547759"));
    // Read without waiting: the amount is refused before any request is made.
    EXPECT_EQ(messages_.back(), "请输入有效金额");
    wallet->deposit(QStringLiteral("92233720368547758"));
    ASSERT_TRUE(until([&] { return !order_.isNull(); }));
    EXPECT_EQ(lastBody("/user/order/save")["deposit_amount"].get<std::int64_t>(), 9223372036854775800);
    EXPECT_EQ(wallet->confirmQuestion(QStringLiteral("50")).toStdString(), "确定要充值 ¥50 吗？");
}

TEST_F(WalletTest, ADepositOrdersTheCentsAndTheOrderPageShowsTheChosenAmount)
{
    auto wallet = open();
    wallet->deposit(QStringLiteral("50"));
    // The flag rises within deposit() itself, before a reply can arrive, and has fallen again by
    // the time the order page is handed over.
    EXPECT_TRUE(wallet->creatingOrder());
    ASSERT_TRUE(until([&] { return !order_.isNull(); }));
    EXPECT_FALSE(wallet->creatingOrder());
    // The whole body is compared, so an extra field would fail too. The 50 typed is sent as 5000
    // cents, with plan_id 0.
    EXPECT_EQ(lastBody("/user/order/save"),
        (Json {{"period", "deposit"}, {"deposit_amount", 5000}, {"plan_id", 0}}));
    // The order page shows what the user chose, whatever total the service holds.
    fake_.data().orders[0]["total_amount"] = 1;
    // The order page arrives unstarted. Changing the stored total before this call makes sure that
    // the detail it loads really carries the different amount.
    order_->start();
    ASSERT_TRUE(until([&] { return !order_->loading(); }));
    EXPECT_EQ(order_->amountText().toStdString(), "¥50.00");
    EXPECT_EQ(order_->tradeNo().toStdString(), fake_.data().orders[0]["trade_no"].get<std::string>());
    EXPECT_TRUE(messages_.empty());
}

TEST_F(WalletTest, RefusedDepositsShowTheirText)
{
    auto wallet = open();
    // The service's own message is shown when there is one, otherwise a fixed text. A success
    // without data counts as refused, because there is no trade number to open an order with.
    struct Case {
        int status;
        Json body;
        const char* shown;
    } cases[] = {
        {400, {{"message", "充值已关闭"}}, "充值已关闭"},
        {200, {{"status", "fail"}}, "创建充值订单失败"},
        {200, {{"status", "success"}, {"data", nullptr}}, "创建充值订单失败"},
    };
    for (const Case& c : cases) {
        scriptJson("/user/order/save", c.status, c.body);
        wallet->deposit(QStringLiteral("30"));
        ASSERT_TRUE(until([&] { return !wallet->creatingOrder(); }));
        EXPECT_EQ(messages_.back(), c.shown);
    }
    // Without a base address the request cannot be built, which takes the exception path with its
    // own prefix. This comes last because it also cuts off any later request in the test.
    base_.clear();
    wallet->deposit(QStringLiteral("30"));
    ASSERT_TRUE(until([&] { return !wallet->creatingOrder(); }));
    EXPECT_EQ(messages_.back(), "创建订单失败: Exception: API 基础地址未配置");
    EXPECT_TRUE(order_.isNull());
}

TEST_F(WalletTest, TheRenewalSwitchMovesOnlyWhenTheServiceAgrees)
{
    auto wallet = open();
    ASSERT_FALSE(wallet->autoRenewal());
    // Holding the reply keeps the request in flight, so the state in between can be checked: busy,
    // with the switch still in its old position.
    holdRoute("/user/update");
    wallet->setAutoRenewal(true);
    ASSERT_TRUE(until([&] { return fake_.heldCount() == 1; }));
    EXPECT_TRUE(wallet->renewalBusy());
    EXPECT_FALSE(wallet->autoRenewal());
    fake_.clearScripts();
    fake_.release();
    ASSERT_TRUE(until([&] { return !wallet->renewalBusy(); }));
    EXPECT_TRUE(wallet->autoRenewal());
    // The switch is sent as the number 1, the same form in which the loaded value counts as on.
    EXPECT_EQ(lastBody("/user/update"), (Json {{"auto_renewal", 1}}));
    EXPECT_EQ(messages_.back(), "已开启自动续费");

    struct Case {
        int status;
        Json body;
        const char* shown;
    } cases[] = {
        {400, {{"message", "余额不足"}}, "余额不足"},
        {200, {{"status", "fail"}}, "设置失败"},
    };
    // Renewal is on at this point, so each refused attempt to turn it off must leave it on and
    // still end the busy state.
    for (const Case& c : cases) {
        scriptJson("/user/update", c.status, c.body);
        wallet->setAutoRenewal(false);
        ASSERT_TRUE(until([&] { return !wallet->renewalBusy(); }));
        EXPECT_TRUE(wallet->autoRenewal());
        EXPECT_EQ(messages_.back(), c.shown);
    }
    // The last scripted refusal has to go first, so that the fake handles the update itself and
    // agrees.
    fake_.clearScripts();
    wallet->setAutoRenewal(false);
    ASSERT_TRUE(until([&] { return !wallet->renewalBusy() && !wallet->autoRenewal(); }));
    EXPECT_EQ(messages_.back(), "已关闭自动续费");
}

} // namespace
} // namespace quenzit::test
