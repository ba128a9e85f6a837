/*
 * Checks the ticket screens in two layers: the plain rules for chips, dates and message parts, by
 * tables of input and result, and then TicketsController against the fake account service. In the
 * controller tests open() loads the list and select() opens a conversation. A test then changes
 * the service's data or scripts an answer, moves the timers on, and waits for the screen to
 * follow. The list and a single conversation share the route /user/ticket/fetch; only the latter
 * carries an id in its query.
 */
#include "accel/config/app_config.h"
#include "accel/views/tickets_view/image_host_uploader.h"
#include "accel/views/tickets_view/ticket_rules.h"
#include "accel/views/tickets_view/tickets_controller.h"

#include "screen_fixture.h"

#include <gmock/gmock.h>

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace quenzit::test {
namespace {

using namespace std::chrono_literals;
using ticket_rules::ChipColor;
using ticket_rules::MessagePart;

TEST(TicketRulesTest, ChipsOwnersAndDates)
{
    // Status 1 is closed whatever else the ticket holds. With status 0 the chip depends on
    // reply_status: 1 means answered, a missing one pending. A missing or different status is
    // unknown. Only the numbers 1 and 2 raise the level above low, so 3 and the text "2" both end
    // up as low.
    struct Case {
        Json ticket;
        ticket_rules::Chip status;
        ticket_rules::Chip level;
    } cases[] = {
        {{{"status", 1}, {"level", 2}}, {"已关闭", ChipColor::outline}, {"优先级: 高", ChipColor::red}},
        {{{"status", 0}, {"reply_status", 1}, {"level", 1}}, {"已回复", ChipColor::green},
            {"优先级: 中", ChipColor::amber}},
        {{{"status", 0}, {"level", 0}}, {"待处理", ChipColor::amber}, {"优先级: 低", ChipColor::textPrimary}},
        {{{"level", 3}}, {"未知", ChipColor::outline}, {"优先级: 低", ChipColor::textPrimary}},
        {{{"status", 2}, {"level", "2"}}, {"未知", ChipColor::outline},
            {"优先级: 低", ChipColor::textPrimary}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ticket_rules::statusChip(c.ticket), c.status) << c.ticket.dump();
        EXPECT_EQ(ticket_rules::levelChip(c.ticket), c.level) << c.ticket.dump();
    }
    // Accepts the number 1 as well as true, but not the text "1" or a missing field.
    EXPECT_TRUE(ticket_rules::isMine({{"is_me", 1}}));
    EXPECT_TRUE(ticket_rules::isMine({{"is_me", true}}));
    for (const Json& other :
        {Json {{"is_me", 0}}, Json {{"is_me", false}}, Json::object(), Json {{"is_me", "1"}}})
        EXPECT_FALSE(ticket_rules::isMine(other)) << other.dump();
    // Zero and null both mean that there is no date.
    EXPECT_EQ(ticket_rules::formatDate(0), "-");
    EXPECT_EQ(ticket_rules::formatDate(nullptr), "-");
    // The value is in seconds and lies 47400 past midnight on 1 January 2025, UTC: 13 hours and 10
    // minutes. In another time zone the text would differ.
    EXPECT_EQ(ticket_rules::formatDate(1735737000), "01-01 13:10"); // TZ=UTC
}

TEST(TicketRulesTest, PicturesOnlyFromWebAddresses)
{
    using Parts = std::vector<MessagePart>;
    // A part marked true is a picture and holds its address; one marked false is text. A dropped
    // picture still splits the text around it, so "前" and "后" stay two parts. An address ends at
    // the first closing bracket, which is why the javascript case leaves a lone ")" behind. A
    // title or angle brackets around the address are not part of it.
    struct Case {
        const char* markdown;
        Parts parts;
    } cases[] = {
        {"看图\n![image](https://img.example/a.png)",
            {{false, "看图\n"}, {true, "https://img.example/a.png"}}},
        {"![x](http://h/p.png \"t\") 后", {{true, "http://h/p.png"}, {false, " 后"}}},
        {"![x](<https://h/a.png>)", {{true, "https://h/a.png"}}},
        // Any other scheme shows nothing.
        {"前![x](file:///etc/passwd)后", {{false, "前"}, {false, "后"}}},
        {"![x](data:image/png;base64,AAAA)", {}},
        {"![x](javascript:alert(1))", {{false, ")"}}},
        // Raw HTML and reference images are defused into text.
        {"<img src=\"file:///x\">", {{false, "&lt;img src=\"file:///x\">"}}},
        {"![r][1]\n\n[1]: file:///x", {{false, "\\![r][1]\n\n[1]: file:///x"}}},
        {"**粗** [链接](https://a)", {{false, "**粗** [链接](https://a)"}}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ticket_rules::messageParts(c.markdown), c.parts) << c.markdown;
}

// Sets up the tickets screen with an image host configured, and keeps its messages in a spy that
// open() creates. Call open() before lastMessage(), which reads that spy.
class TicketsTest : public ScreenFixture {
protected:
    TicketsTest()
    {
        config_.imgbbApiKey = "host-key";
        // Gives the second message of ticket 2, the first in the list, a known text, so that a
        // test can tell whether a poll replaced it.
        fake_.data().tickets[0]["message"][1]["message"] = "客服回复";
    }
    AccountScreenServices ticketServices()
    {
        AccountScreenServices s = services();
        // Looks at hasConfig_ and config_ on every call, so a test can take the key or the whole
        // configuration away while the screen is open.
        s.remoteConfig = [this]() -> const AppConfig* { return hasConfig_ ? &config_ : nullptr; };
        // The fake service plays the image host too, so uploads are found among its requests under
        // /1/upload.
        s.imageHost = fake_.baseUrl();
        return s;
    }
    std::unique_ptr<TicketsController> open()
    {
        auto screen = std::make_unique<TicketsController>(ticketServices());
        // Attached before start(), so messages sent while the list loads are seen as well.
        messages_ = std::make_unique<QSignalSpy>(screen.get(), &TicketsController::message);
        screen->start();
        EXPECT_TRUE(until([&] { return !screen->listLoading(); }));
        return screen;
    }
    // Selects the list's ticket with this id and waits for its conversation.
    void select(TicketsController& screen, std::int64_t id)
    {
        const Json& list = screen.ticketList();
        for (std::size_t i = 0; i < list.size(); ++i) {
            // The controller selects by row, so the id is first looked up in the list.
            if (list[i]["id"] == id)
                screen.selectTicket(static_cast<int>(i));
        }
        // Fails when no row had the id. An ASSERT here leaves only this helper; the calling test
        // goes on.
        ASSERT_TRUE(screen.detailMode());
        ASSERT_TRUE(until([&] { return !screen.detailLoading(); }));
    }
    std::size_t detailRequests() const
    {
        std::size_t count = 0;
        // Counts only the fetches with an id. Subtracting them from all fetches gives the number
        // of list requests.
        for (const auto& request : fake_.requestsTo("/user/ticket/fetch"))
            count += request.queryValue("id").has_value() ? 1 : 0;
        return count;
    }
    QString lastMessage() const
    {
        return messages_->isEmpty() ? QString() : messages_->last().at(0).toString();
    }
    QString pictureFile(qsizetype bytes)
    {
        // The size is part of the name, so files of different sizes don't overwrite each other.
        // The content is just the letter p repeated, not a real picture.
        const QString path = dir_.filePath(QStringLiteral("pic-%1.png").arg(bytes));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(bytes, 'p'));
        return path;
    }

    AppConfig config_;
    bool hasConfig_ = true;
    QTemporaryDir dir_;
    std::unique_ptr<QSignalSpy> messages_;
};

TEST_F(TicketsTest, AClosedTicketLoadsOnceWithoutPollingOrReplying)
{
    auto screen = open();
    ASSERT_EQ(screen->tickets().size(), 2);
    select(*screen, 1);
    EXPECT_EQ(detailRequests(), 1u);
    EXPECT_FALSE(screen->polling());
    EXPECT_TRUE(screen->selected()["closed"].toBool());
    EXPECT_EQ(screen->messageCount(), 2u);
    // Four times the 5 seconds after which the open ticket in the next tests is polled, so a poll
    // still running would show as a second request.
    timers_.advance(20s);
    processEventsUntil([] { return true; });
    EXPECT_EQ(detailRequests(), 1u);
}

TEST_F(TicketsTest, APollFindingTheTicketClosedStopsAndShowsInTheList)
{
    auto screen = open();
    select(*screen, 2);
    ASSERT_TRUE(screen->polling());
    EXPECT_EQ(screen->selected()["statusText"].toString(), QStringLiteral("已回复"));

    // Closed at the service alone; the screen can learn of it only through its next poll.
    fake_.data().tickets[0]["status"] = 1;
    // List requests so far, compared again after the return to the list.
    const std::size_t lists = requestsTo("/user/ticket/fetch") - detailRequests();
    timers_.advance(5s);
    ASSERT_TRUE(until([&] { return !screen->polling(); }));
    EXPECT_EQ(screen->selected()["statusText"].toString(), QStringLiteral("已关闭"));
    EXPECT_TRUE(screen->selected()["closed"].toBool());
    screen->backToList();
    EXPECT_EQ(screen->tickets()[0].toMap()["statusText"].toString(), QStringLiteral("已关闭"));
    // No further list request was made, so the row's new status came from the poll and not from a
    // reload.
    EXPECT_EQ(requestsTo("/user/ticket/fetch") - detailRequests(), lists);
}

TEST_F(TicketsTest, APollWithAsManyMessagesChangesNothing)
{
    auto screen = open();
    select(*screen, 2);
    // Created after the conversation is open, so scrolling done while it loaded isn't counted.
    QSignalSpy scrolls(screen.get(), &TicketsController::scrollToBottom);
    // Same count, other text; the status tells when the poll has been applied.
    fake_.data().tickets[0]["message"][1]["message"] = "改过的";
    fake_.data().tickets[0]["reply_status"] = 0;
    timers_.advance(5s);
    ASSERT_TRUE(
        until([&] { return screen->selected()["statusText"].toString() == QStringLiteral("待处理"); }));
    // The poll brought as many messages as before, so the old ones stay, even though a text
    // differs; the status is taken over all the same.
    EXPECT_EQ(screen->messages()[1].toMap()["parts"].toList()[0].toMap()["text"].toString(),
        QStringLiteral("客服回复"));
    EXPECT_EQ(scrolls.size(), 0);

    // A third message changes the count, so this poll does replace the conversation and scrolls
    // down once.
    fake_.data().tickets[0]["message"].push_back({{"is_me", false}, {"message", "新的"}, {"created_at", 0}});
    timers_.advance(5s);
    ASSERT_TRUE(until([&] { return screen->messageCount() == 3; }));
    EXPECT_EQ(scrolls.size(), 1);
    const QVariantMap last = screen->messages()[2].toMap();
    EXPECT_EQ(last["head"].toString(), QStringLiteral("客服"));
    // The new message has created_at 0, which shows as a missing date.
    EXPECT_EQ(last["date"].toString(), QStringLiteral("-"));
}

TEST_F(TicketsTest, RepliesSendTrimmedTextAndReload)
{
    auto screen = open();
    select(*screen, 2);
    // Only white space, which is empty after trimming: nothing is sent and nothing is reported.
    screen->setReplyText(QStringLiteral("  \n "));
    screen->sendReply();
    processEventsUntil([] { return true; });
    EXPECT_EQ(requestsTo("/user/ticket/reply"), 0u);
    EXPECT_TRUE(messages_->isEmpty());

    screen->setReplyText(QStringLiteral("  还是慢 "));
    screen->sendReply();
    EXPECT_TRUE(screen->sending());
    // Sending ends after the conversation has been loaded again, so the third message is already
    // there when the wait is over.
    ASSERT_TRUE(until([&] { return !screen->sending(); }));
    EXPECT_EQ(lastBody("/user/ticket/reply"), (Json {{"id", 2}, {"message", "还是慢"}}));
    EXPECT_TRUE(screen->replyText().isEmpty());
    EXPECT_EQ(screen->messageCount(), 3u);
    EXPECT_EQ(screen->messages()[2].toMap()["head"].toString(), QStringLiteral("我"));

    // A refused reply keeps the text and shows the service's message.
    scriptJson("/user/ticket/reply", 400, {{"message", "工单已关闭"}});
    screen->setReplyText(QStringLiteral("再问"));
    screen->sendReply();
    ASSERT_TRUE(until([&] { return !screen->sending(); }));
    EXPECT_EQ(lastMessage(), QStringLiteral("工单已关闭"));
    EXPECT_EQ(screen->replyText(), QStringLiteral("再问"));
}

TEST_F(TicketsTest, ClosingAsksFirstThenReloadsAndReturns)
{
    auto screen = open();
    select(*screen, 2);
    // Answering no leaves the ticket alone; only the yes below sends the request.
    screen->answerClose(false);
    processEventsUntil([] { return true; });
    EXPECT_EQ(requestsTo("/user/ticket/close"), 0u);

    screen->answerClose(true);
    // The return to the list marks the end of the whole sequence, so the message, the request and
    // the list can be checked after it.
    ASSERT_TRUE(until([&] { return !screen->detailMode(); }));
    EXPECT_EQ(lastMessage(), QStringLiteral("工单已关闭"));
    EXPECT_EQ(lastBody("/user/ticket/close"), (Json {{"id", 2}}));
    EXPECT_FALSE(screen->polling());
    EXPECT_EQ(screen->tickets()[0].toMap()["statusText"].toString(), QStringLiteral("已关闭"));
}

TEST_F(TicketsTest, ADetailForATicketNoLongerSelectedIsDropped)
{
    auto screen = open();
    holdRoute("/user/ticket/fetch");
    screen->selectTicket(0); // ticket 2, its answer held
    ASSERT_TRUE(until([&] { return fake_.heldCount() == 1; }));
    // Ticket 2's request stays held, but the next one on the same route is answered normally, so
    // the answers come back in the opposite order to the requests.
    fake_.clearScripts();
    select(*screen, 1);
    // Ticket 2's answer arrives only now, after ticket 1's has been shown.
    ASSERT_EQ(fake_.release(), 1);
    // The late answer has to reach the client before the checks; otherwise they would pass merely
    // because nothing had arrived.
    ASSERT_TRUE(untilRequestsDone());
    timers_.runDue();
    EXPECT_FALSE(screen->detailLoading());
    // Still the first message of ticket 1; the late answer for ticket 2 has changed neither the
    // conversation nor the status.
    EXPECT_EQ(screen->messages()[0].toMap()["parts"].toList()[0].toMap()["text"].toString(),
        QStringLiteral("请问怎么导入订阅？"));
    EXPECT_EQ(screen->selected()["statusText"].toString(), QStringLiteral("已关闭"));
}

TEST_F(TicketsTest, PicturesUpToFiveMebibytesGoToTheImageHostAlone)
{
    auto screen = open();
    EXPECT_TRUE(screen->canUploadImage());
    screen->setReplyText(QStringLiteral("截图"));
    // Exactly the largest size allowed, passed as a file URL; the later calls pass a plain path,
    // and both forms are accepted.
    screen->uploadImageFile(QUrl::fromLocalFile(pictureFile(ImageHostUploader::kMaxBytes)).toString());
    ASSERT_TRUE(until([&] { return lastMessage() == QStringLiteral("图片上传成功"); }));
    ASSERT_EQ(fake_.data().images.size(), 1u);
    EXPECT_EQ(
        fake_.data().images.begin()->second.size(), static_cast<std::size_t>(ImageHostUploader::kMaxBytes));
    const auto upload = fake_.requestsTo("/1/upload").back();
    // The host's key travels in the query. The account's own token must not go with it, so the
    // next check wants no authorization header.
    EXPECT_EQ(upload.queryValue("key"), "host-key");
    EXPECT_FALSE(upload.header("authorization").has_value());
    // The upload's address contains the key, so it must not show up in the diagnostics.
    for (const auto& line : diagnostics_.lines)
        EXPECT_EQ(line.find("/1/upload"), std::string::npos) << line;
    // The picture is added on a line of its own after the text already typed.
    EXPECT_EQ(screen->replyText(),
        QStringLiteral("截图\n![image](%1/img/1.png)").arg(QString::fromStdString(fake_.baseUrl())));

    const std::size_t uploads = requestsTo("/1/upload");
    // A single byte above the limit is turned down before anything is sent, so the number of
    // uploads stays the same.
    screen->uploadImageFile(pictureFile(ImageHostUploader::kMaxBytes + 1));
    ASSERT_TRUE(until([&] { return lastMessage() == QStringLiteral("图片不能超过 5MB"); }));
    EXPECT_EQ(requestsTo("/1/upload"), uploads);

    // The HTTP status is fine and only the body reports the failure, without a reason, so the
    // fixed text is shown.
    scriptJson("/1/upload", 200, {{"success", false}});
    screen->uploadImageFile(pictureFile(10));
    ASSERT_TRUE(until([&] { return lastMessage() == QStringLiteral("图片上传失败: Exception: 上传失败"); }));

    // Without a key, or without a configuration, no picture is offered or sent.
    fake_.clearScripts();
    // The same screen is asked again without a restart: the key is looked up at each call, not
    // remembered from the start.
    config_.imgbbApiKey.clear();
    EXPECT_FALSE(screen->canUploadImage());
    hasConfig_ = false;
    EXPECT_FALSE(screen->canUploadImage());
    std::unique_ptr<QObject> form(screen->newTicketForm());
    EXPECT_FALSE(qobject_cast<NewTicketForm*>(form.get())->canUploadImage());
    screen->uploadImageFile(pictureFile(10));
    processEventsUntil([] { return true; });
    // The one extra upload is the scripted failure above; the last attempt, without a
    // configuration, sent none.
    EXPECT_EQ(requestsTo("/1/upload"), uploads + 1);
}

TEST_F(TicketsTest, NewTicketsNeedBothFieldsAndCloseOnAnyAnswer)
{
    auto screen = open();
    // The caller owns the form it gets. Declared after the screen, it is also destroyed before it.
    std::unique_ptr<QObject> object(screen->newTicketForm());
    auto* form = qobject_cast<NewTicketForm*>(object.get());
    QSignalSpy closes(form, &NewTicketForm::closeRequested);
    // The spaces are there to be trimmed: the saved ticket below has the subject without them.
    form->setSubject(QStringLiteral(" 主题 "));
    form->submit();
    // The form's messages come out through the screen's own signal, which is what the spy listens
    // to.
    EXPECT_EQ(lastMessage(), QStringLiteral("请填写完整信息"));
    EXPECT_FALSE(form->submitting());

    // The dialog's own upload: the link alone into an empty message.
    form->uploadImageFile(pictureFile(10));
    EXPECT_TRUE(form->uploading());
    ASSERT_TRUE(until([&] { return !form->uploading(); }));
    EXPECT_TRUE(form->message().startsWith(QStringLiteral("![image](")));

    // Replaces the link that the upload had put in, so the saved message is this text alone.
    form->setMessage(QStringLiteral("内容"));
    form->setLevel(2);
    form->submit();
    EXPECT_TRUE(form->submitting());
    ASSERT_TRUE(until([&] { return closes.size() == 1; }));
    EXPECT_EQ(lastMessage(), QStringLiteral("工单创建成功"));
    EXPECT_EQ(lastBody("/user/ticket/save"), (Json {{"subject", "主题"}, {"message", "内容"}, {"level", 2}}));
    // A successful ticket makes the screen load its list again, now with three rows instead of
    // two.
    ASSERT_TRUE(until([&] { return !screen->listLoading() && screen->tickets().size() == 3; }));

    struct Case {
        Json body;
        const char* shown;
    } failures[]
        = {{{{"message", "工单数量已达上限"}}, "工单数量已达上限"}, {{{"status", "fail"}}, "创建失败"}};
    for (const Case& c : failures) {
        // Covers both ways to refuse: an error status with a reason, and a 200 whose body says
        // "fail" without one, which shows the fixed "创建失败".
        scriptJson("/user/ticket/save", c.body.contains("status") ? 200 : 422, c.body);
        std::unique_ptr<QObject> next(screen->newTicketForm());
        auto* again = qobject_cast<NewTicketForm*>(next.get());
        QSignalSpy closed(again, &NewTicketForm::closeRequested);
        again->setSubject(QStringLiteral("a"));
        again->setMessage(QStringLiteral("b"));
        again->submit();
        // The form asks to be closed after a failure as well, once per submit; the reason is left
        // to the message.
        ASSERT_TRUE(until([&] { return closed.size() == 1; }));
        EXPECT_EQ(lastMessage().toStdString(), c.shown);
    }
}

} // namespace
} // namespace quenzit::test
