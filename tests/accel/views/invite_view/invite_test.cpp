/*
 * Drives the invite screen's controller against a fake panel service and checks what a user would
 * see: money texts, record paging, copied links, payouts, transfers and new codes. A test first
 * shapes the fake's data or scripts a route, then opens a screen, because opening already loads
 * the statistics, settings and first records. Later changes to the fake show only after a reload.
 * Replies arrive asynchronously, so a step that sends a request is followed by a wait on a
 * condition before its result is read. The fixture holds the clipboard, the remote settings and
 * the message spy that the screen and the checks share.
 */
#include "accel/config/app_config.h"
#include "accel/views/invite_view/invite_controller.h"
#include "common/system/clipboard_writer.h"

#include "screen_fixture.h"

#include <gmock/gmock.h>

#include <QSignalSpy>

namespace quenzit::test {
namespace {

// The members are shared with the screen through inviteServices(). The screens are locals of the
// test bodies, so they are destroyed before the clipboard and settings they point to.
class InviteTest : public ScreenFixture {
protected:
    // Records `from` to `from + count - 1`.
    static Json pageRecords(int from, int count)
    {
        Json records = Json::array();
        // The values depend on the record number, so the checks can tell rows apart: odd numbers
        // earn 250 cents and even ones nothing, and only record 2 has an empty order number.
        // pageRecords(11, 10) gives T11 to T20.
        for (int i = from; i < from + count; ++i)
            records.push_back({{"order_amount", 2500}, {"get_amount", i % 2 ? 250 : 0},
                {"trade_no", i == 2 ? "" : "T" + std::to_string(i)}, {"created_at", 1735737000}});
        return records;
    }
    // The records route answering as panels do: the list as "data", "total" beside it.
    void scriptPage(int from, int count, int total)
    {
        // The script ignores which page was asked for, so a test must script the matching records
        // before each loadMore().
        scriptJson("/user/invite/details", 200, {{"data", pageRecords(from, count)}, {"total", total}});
    }

    AccountScreenServices inviteServices()
    {
        AccountScreenServices s = services();
        s.clipboard = &clipboard_;
        // The settings are handed over as a callback, not a value, so a test can change config_ or
        // hasConfig_ after the screen is open. Null stands for remote settings that are not there.
        s.remoteConfig = [this]() -> const AppConfig* { return hasConfig_ ? &config_ : nullptr; };
        return s;
    }
    // A screen opened and settled.
    std::unique_ptr<InviteController> open()
    {
        auto screen = std::make_unique<InviteController>(inviteServices());
        // The spy is attached before start() so that messages sent during the first load are
        // caught too. Each open() replaces it, so lastMessage() and lastKind() speak only of the
        // newest screen.
        messages_ = std::make_unique<QSignalSpy>(screen.get(), &InviteController::message);
        screen->start();
        // EXPECT rather than ASSERT, because the fatal macros return without a value and cannot be
        // used in a function that returns one.
        EXPECT_TRUE(until([&] { return !screen->loading(); }));
        return screen;
    }
    QString lastMessage() const
    {
        // The signal carries the text as its first argument and the kind, such as "success" or
        // "error", as its second. An empty text before any signal lets the waits poll without a
        // guard.
        return messages_->isEmpty() ? QString() : messages_->last().at(0).toString();
    }
    QString lastKind() const { return messages_->isEmpty() ? QString() : messages_->last().at(1).toString(); }

    RecordingClipboardWriter clipboard_;
    AppConfig config_;
    bool hasConfig_ = true;
    std::unique_ptr<QSignalSpy> messages_;
};

TEST_F(InviteTest, StatisticsMoneyAndSymbol)
{
    // The statistics are read by position: 0 is the registered count, 1 the confirmed, 2 the
    // pending and 4 the withdrawable commission, with money in cents. Here 1234 becomes $12.34,
    // and the array ends after position 1.
    fake_.data().invite["stat"] = Json::array({3, 1234});
    fake_.data().accountConfig["currency_symbol"] = "$";
    auto screen = open();
    const QVariantMap stats = screen->stats();
    EXPECT_EQ(stats["registered"].toString(), QStringLiteral("3"));
    EXPECT_EQ(stats["confirmed"].toString(), QStringLiteral("$12.34"));
    // Missing positions read as zero.
    EXPECT_EQ(stats["pending"].toString(), QStringLiteral("$0.00"));
    EXPECT_EQ(stats["rate"].toString(), QStringLiteral("0%"));
    EXPECT_EQ(stats["withdrawable"].toString(), QStringLiteral("$0.00"));

    // Amounts are cents and may come as whole numbers, reals or whole-number texts. A fraction of
    // a cent is dropped, so 12.5 gives $0.12. A text with a fraction, other text, null and a
    // boolean read as zero.
    struct Case {
        Json value;
        const char* text;
    } cases[] = {{1234, "$12.34"}, {"1234", "$12.34"}, {12.5, "$0.12"}, {370.2, "$3.70"}, {500.0, "$5.00"},
        {"12.5", "$0.00"}, {"abc", "$0.00"}, {nullptr, "$0.00"}, {true, "$0.00"}};
    for (const Case& c : cases)
        EXPECT_EQ(screen->formatMoney(c.value), c.text) << c.value.dump();

    // Without a symbol in the settings: yuan.
    fake_.data().accountConfig.erase("currency_symbol");
    // The symbol comes with the loaded settings, so erasing it in the fake has no effect on the
    // screen until this reload.
    screen->reload();
    ASSERT_TRUE(until([&] { return !screen->loading(); }));
    EXPECT_EQ(screen->formatMoney(1234), "¥12.34");
}

TEST_F(InviteTest, RecordsPageUntilTheTotalAndDropARequestWhileOneLoads)
{
    scriptPage(1, 10, 25);
    auto screen = open();
    ASSERT_EQ(screen->records().size(), 10);
    EXPECT_EQ(screen->total(), 25);
    EXPECT_TRUE(screen->hasMore());
    // Must be scripted before loadMore(), which appends: 10 held plus these 10 make 20, still
    // short of the total of 25.
    scriptPage(11, 10, 25);
    screen->loadMore();
    ASSERT_TRUE(until([&] { return !screen->detailsLoading(); }));
    EXPECT_EQ(screen->records().size(), 20);
    EXPECT_TRUE(screen->hasMore());

    // A second page request while one is on its way is dropped, not queued.
    holdRoute("/user/invite/details");
    const std::size_t before = requestsTo("/user/invite/details");
    screen->loadMore();
    // Waiting for the held request proves that the first call is really under way, so the next
    // loadMore() meets a busy screen.
    ASSERT_TRUE(until([&] { return fake_.heldCount() == 1; }));
    screen->loadMore();
    // Cleared before the release, so the held request no longer gets the scripted ten records 11
    // to 20. With those the list would grow to 30 instead of 25.
    fake_.clearScripts();
    fake_.release();
    ASSERT_TRUE(until([&] { return !screen->detailsLoading(); }));
    EXPECT_EQ(requestsTo("/user/invite/details"), before + 1);
    EXPECT_EQ(fake_.requestsTo("/user/invite/details").back().queryValue("current"), "3");
    // The fake's own route answers that page (records 21 to 25) with the total of 25 beside the
    // list: appended, and the paging ends there.
    EXPECT_EQ(screen->records().size(), 25);
    EXPECT_FALSE(screen->hasMore());

    // The record rows: commission in green only above zero, no order number when empty.
    scriptPage(1, 3, 3);
    // Unlike loadMore(), this starts the list again: the 25 records held give way to these 3.
    screen->reloadDetails();
    ASSERT_TRUE(until([&] { return !screen->detailsLoading(); }));
    ASSERT_EQ(screen->records().size(), 3);
    EXPECT_FALSE(screen->hasMore());
    const QVariantMap first = screen->records()[0].toMap();
    EXPECT_EQ(first["order"].toString(), QStringLiteral("订单: ¥25.00"));
    EXPECT_EQ(first["commission"].toString(), QStringLiteral("+¥2.50"));
    EXPECT_TRUE(first["earned"].toBool());
    // 1735737000 is 47400 seconds, or 13 hours and 10 minutes, after midnight UTC on 2025-01-01.
    EXPECT_EQ(first["date"].toString(), QStringLiteral("2025-01-01 13:10"));
    const QVariantMap second = screen->records()[1].toMap();
    EXPECT_EQ(second["commission"].toString(), QStringLiteral("+¥0.00"));
    EXPECT_FALSE(second["earned"].toBool());
    EXPECT_TRUE(second["tradeNo"].toString().isEmpty());

    // A bare list offers no further page.
    scriptJson(
        "/user/invite/details", 200, {{"data", Json::array({{{"get_amount", 5}}, {{"get_amount", 6}}})}});
    screen->reloadDetails();
    ASSERT_TRUE(until([&] { return !screen->detailsLoading(); }));
    EXPECT_EQ(screen->records().size(), 2);
    EXPECT_FALSE(screen->hasMore());
    // These records carry no created_at, and a missing date is shown as a dash.
    EXPECT_EQ(screen->records()[0].toMap()["date"].toString(), QStringLiteral("-"));
}

// The total beside the list (what panels send), inside "data" with the list, or none (a bare
// list: the records held are all there is).
TEST_F(InviteTest, TheTotalIsReadWhereverTheReplyPutsIt)
{
    // A total counts when it is a number, whole or real. The text "25" does not, so that case
    // falls back to the 10 records held and offers no more.
    struct Case {
        const char* name;
        Json body;
        std::int64_t total;
        bool more;
    };
    const Case cases[] = {
        {"beside the list", {{"data", pageRecords(1, 10)}, {"total", 25}}, 25, true},
        {"beside the list, as a real", {{"data", pageRecords(1, 10)}, {"total", 25.0}}, 25, true},
        {"inside data", {{"data", {{"total", 25}, {"data", pageRecords(1, 10)}}}}, 25, true},
        {"none", {{"data", pageRecords(1, 10)}}, 10, false},
        {"a text beside the list", {{"data", pageRecords(1, 10)}, {"total", "25"}}, 10, false},
    };
    // One screen serves all cases, so a total left over from the case before would show: "none"
    // follows a total of 25 and must come back to 10.
    auto screen = open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scriptJson("/user/invite/details", 200, c.body);
        screen->reloadDetails();
        ASSERT_TRUE(until([&] { return !screen->detailsLoading(); }));
        EXPECT_EQ(screen->records().size(), 10);
        EXPECT_EQ(screen->total(), c.total);
        EXPECT_EQ(screen->hasMore(), c.more);
    }

    // The fake's own route sends the panels' form: "加载更多" is offered past 10 records.
    fake_.clearScripts();
    screen->reloadDetails();
    ASSERT_TRUE(until([&] { return !screen->detailsLoading(); }));
    EXPECT_EQ(screen->records().size(), 10);
    EXPECT_EQ(screen->total(), 25);
    EXPECT_TRUE(screen->hasMore());
}

// With commission split over several levels, panels send the pending share as a real.
TEST_F(InviteTest, APendingCommissionSentAsARealIsShownInCents)
{
    fake_.data().accountConfig["commission_distribution_enable"] = 1;
    fake_.data().invite["stat"] = Json::array({5, 12800, 500, 20, 9600});
    auto screen = open();
    EXPECT_EQ(screen->stats()["pending"].toString(), QStringLiteral("¥5.00"));

    // The real 370.2 is cut to 370 cents and shown as ¥3.70, and 9600.0 reads the same as the
    // whole number 9600.
    fake_.data().invite["stat"] = Json::array({5, 12800, 370.2, 20, 9600.0});
    screen->reload();
    ASSERT_TRUE(until([&] { return !screen->loading(); }));
    EXPECT_EQ(screen->stats()["pending"].toString(), QStringLiteral("¥3.70"));
    EXPECT_EQ(screen->stats()["withdrawable"].toString(), QStringLiteral("¥96.00"));
    // withdrawable() gives plain cents, whereas stats() gives the formatted text.
    EXPECT_EQ(screen->withdrawable(), 9600);
}

TEST_F(InviteTest, AFailedPageKeepsTheRecordsAndThePageNumber)
{
    scriptPage(1, 10, 25);
    auto screen = open();
    scriptJson("/user/invite/details", 500, {{"message", "忙"}});
    screen->loadMore();
    ASSERT_TRUE(until([&] { return !screen->detailsLoading(); }));
    EXPECT_EQ(screen->records().size(), 10);
    // The failed request used up page 2, so the next one asks for page 3, and the script answers
    // with that page's records, 21 to 25.
    scriptPage(21, 5, 25);
    screen->loadMore();
    ASSERT_TRUE(until([&] { return !screen->detailsLoading(); }));
    EXPECT_EQ(fake_.requestsTo("/user/invite/details").back().queryValue("current"), "3");
    // Page 2 was skipped: 15 of 25 held, so more is still offered.
    EXPECT_EQ(screen->records().size(), 15);
    EXPECT_TRUE(screen->hasMore());
}

TEST_F(InviteTest, CopiesTheLinkOrTheCodeAlone)
{
    auto screen = open();
    ASSERT_EQ(screen->codes().size(), 1);
    EXPECT_EQ(screen->codes()[0].toMap()["visits"].toString(), QStringLiteral("12"));
    struct Case {
        bool hasConfig;
        std::string address;
        const char* copied;
        const char* message;
    } cases[] = {
        {true, "https://invite.example", "https://invite.example/#/register?code=QZ8K2M", "邀请链接已复制"},
        {true, "https://invite.example/", "https://invite.example//#/register?code=QZ8K2M", "邀请链接已复制"},
        {true, "", "QZ8K2M", "邀请码已复制"},
        {false, "https://ignored", "QZ8K2M", "邀请码已复制"},
    };
    for (const Case& c : cases) {
        // The screen is already open, so these changes count only because the remote settings are
        // asked for at the moment of copying. Without settings or with an empty address, the code
        // is copied alone.
        hasConfig_ = c.hasConfig;
        config_.invitationWebsite = c.address;
        screen->copyCode(0);
        // Fatal, because back() on an empty list is undefined behaviour.
        ASSERT_FALSE(clipboard_.texts.empty());
        EXPECT_EQ(clipboard_.texts.back().toStdString(), c.copied);
        EXPECT_EQ(lastMessage().toStdString(), c.message);
        EXPECT_EQ(lastKind(), QStringLiteral("success"));
    }
}

TEST_F(InviteTest, PayoutTestsItsEntryInOrder)
{
    fake_.data().invite["stat"] = Json::array({0, 0, 0, 0, 1000});
    auto screen = open();
    EXPECT_FALSE(screen->withdrawClosed());
    // The caller owns the form it is given. Being declared after the screen, it is also destroyed
    // before it.
    std::unique_ptr<QObject> object(screen->withdrawForm());
    auto* form = qobject_cast<CommissionForm*>(object.get());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->availableText(), QStringLiteral("¥10.00"));
    EXPECT_EQ(form->method(), QStringLiteral("支付宝"));

    // The account is valid here, so only the amount can cause the refusal.
    for (const char* bad : {"0", "-1", "abc", "", "  "}) {
        EXPECT_FALSE(form->submit(QString::fromUtf8(bad), QStringLiteral("acc")));
        EXPECT_EQ(form->errorText(), QString::fromUtf8(CommissionForm::kInvalidAmount)) << bad;
    }
    // 10.01 is 1001 cents, one more than the 1000 available. The next call offers exactly 10,
    // which passes the upper bound and so reaches the account test, where blanks count as empty.
    EXPECT_FALSE(form->submit(QStringLiteral("10.01"), QStringLiteral("acc")));
    EXPECT_EQ(form->errorText(), QString::fromUtf8(CommissionForm::kAboveAvailable));
    EXPECT_FALSE(form->submit(QStringLiteral("10"), QStringLiteral("   ")));
    EXPECT_EQ(form->errorText(), QString::fromUtf8(CommissionForm::kNoAccount));
    // Refused entries are stopped in the form and send nothing.
    EXPECT_EQ(requestsTo("/user/ticket/withdraw"), 0u);

    form->setMethod(QStringLiteral("USDT"));
    QSignalSpy accepted(form, &CommissionForm::accepted);
    // Both entries are trimmed, and 10 is sent as 1000 cents. submit() returning true means only
    // that the entry was accepted; the service's answer arrives later as a message.
    EXPECT_TRUE(form->submit(QStringLiteral(" 10 "), QStringLiteral(" T-addr ")));
    EXPECT_EQ(accepted.size(), 1);
    ASSERT_TRUE(until([&] { return lastMessage() == QStringLiteral("提现申请已提交"); }));
    EXPECT_EQ(lastBody("/user/ticket/withdraw"),
        (Json {{"withdraw_amount", 1000}, {"withdraw_account", "T-addr"}, {"withdraw_method", "USDT"}}));
    // Success reloads everything.
    ASSERT_TRUE(until([&] { return requestsTo("/user/invite/fetch") == 2; }));

    // Without methods the method test stops a valid amount.
    // (The reload after the payout may still be on its way: wait for the settings themselves.)
    fake_.data().accountConfig["withdraw_methods"] = Json::array();
    screen->reload();
    ASSERT_TRUE(until([&] { return !screen->loading() && screen->withdrawMethods().empty(); }));
    std::unique_ptr<QObject> noMethods(screen->withdrawForm());
    auto* empty = qobject_cast<CommissionForm*>(noMethods.get());
    EXPECT_TRUE(empty->methods().isEmpty());
    EXPECT_FALSE(empty->submit(QStringLiteral("1"), QStringLiteral("acc")));
    EXPECT_EQ(empty->errorText(), QString::fromUtf8(CommissionForm::kNoMethod));

    // A failed request shows the service's message in red.
    scriptJson("/user/ticket/withdraw", 400, {{"message", "提现已关闭"}});
    // A method is put back so that the entry passes the form's own tests and reaches the scripted
    // refusal.
    fake_.data().accountConfig["withdraw_methods"] = Json::array({"支付宝"});
    screen->reload();
    ASSERT_TRUE(until([&] { return !screen->loading() && screen->withdrawMethods().size() == 1; }));
    std::unique_ptr<QObject> again(screen->withdrawForm());
    qobject_cast<CommissionForm*>(again.get())->submit(QStringLiteral("1"), QStringLiteral("acc"));
    ASSERT_TRUE(until([&] { return lastMessage() == QStringLiteral("提现已关闭"); }));
    EXPECT_EQ(lastKind(), QStringLiteral("error"));
}

TEST_F(InviteTest, PayoutsOpenOnlyWhenTheSettingsSaySo)
{
    // Null stands for a setting that is left out. Of these values only the number 1 closes
    // payouts; the text "1" does not.
    struct Case {
        Json close;
        bool closed;
    } cases[] = {{1, true}, {0, false}, {nullptr, false}, {"1", false}};
    for (const Case& c : cases) {
        if (c.close.is_null())
            fake_.data().accountConfig.erase("withdraw_close");
        else
            fake_.data().accountConfig["withdraw_close"] = c.close;
        auto screen = open();
        EXPECT_EQ(screen->withdrawClosed(), c.closed) << c.close.dump();
        // A closed payout yields a null form, so callers must test the pointer before using it.
        std::unique_ptr<QObject> form(screen->withdrawForm());
        EXPECT_EQ(form == nullptr, c.closed);
    }
    // Settings that cannot be loaded keep payouts closed and the yuan sign.
    scriptJson("/user/comm/config", 500, {{"message", "x"}});
    auto screen = open();
    EXPECT_TRUE(screen->withdrawClosed());
    EXPECT_EQ(screen->formatMoney(100), "¥1.00");
}

TEST_F(InviteTest, TransferHasNoUpperBoundAndGenerateReloads)
{
    // Only 100 cents are available, yet 10.01 passes the form below, while zero is still refused.
    // A transfer needs no account, so submit() takes the amount alone.
    fake_.data().invite["stat"] = Json::array({0, 0, 0, 0, 100});
    auto screen = open();
    std::unique_ptr<QObject> object(screen->transferForm());
    auto* form = qobject_cast<CommissionForm*>(object.get());
    EXPECT_FALSE(form->submit(QStringLiteral("0")));
    EXPECT_TRUE(form->submit(QStringLiteral("10.01")));
    // The service decides: the fake refuses more than is available.
    ASSERT_TRUE(until([&] { return lastMessage() == QStringLiteral("推广佣金余额不足"); }));
    EXPECT_EQ(lastBody("/user/transfer"), (Json {{"transfer_amount", 1001}}));

    screen->generateCode();
    ASSERT_TRUE(until([&] { return lastMessage() == QStringLiteral("生成成功"); }));
    // A separate wait, since the success message may come before the reload that brings the second
    // code.
    ASSERT_TRUE(until([&] { return !screen->loading() && screen->codes().size() == 2; }));
    // The HTTP status is 200, so the failure has to be recognised from the body.
    scriptJson("/user/invite/save", 200, {{"status", "fail"}});
    screen->generateCode();
    ASSERT_TRUE(until([&] { return lastMessage() == QStringLiteral("生成失败"); }));
}

} // namespace
} // namespace quenzit::test
