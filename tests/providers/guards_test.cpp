// The action guards and the dialog routines over a fake dialog host.
#include "providers/global_state.h"

#include "common/time/fake_clock.h"
#include "common/time/fake_timer_source.h"
#include "providers/busy_holders.h"
#include "state/holder_base.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace quenzit {
namespace {

using namespace std::chrono_literals;

// Tests the guards safeRun and loadingRun and the dialog calls of GlobalState on fake time, so a
// delayed action finishes only when a test advances the timers. FakeDialogHost shows nothing: it
// records each dialog with its `closed` callback, and a test answers by calling that callback.
// GuardsTest gives the clock and timers to the container and the host to the state. Its run()
// starts a guarded task and puts the outcome in `result`, which stays empty until the task ends.
class FakeDialogHost : public DialogHost {
public:
    // `dialog` is set only by openDialog and `component` only by openCommonDialog, so a record
    // tells which call made it.
    struct Opened {
        QVariant component;
        std::optional<Dialog> dialog;
        QVariantMap properties;
        bool filter = false;
        Closed closed;
    };

    void openCommonDialog(
        const QVariant& component, const QVariantMap& properties, bool filter, Closed closed) override
    {
        opened.push_back({component, std::nullopt, properties, filter, std::move(closed)});
    }
    void openDialog(Dialog dialog, const QVariantMap& properties, bool filter, Closed closed) override
    {
        opened.push_back({{}, dialog, properties, filter, std::move(closed)});
    }
    void showStatusMessage(const QString& text) override { notes.push_back(text); }

    std::vector<Opened> opened;
    std::vector<QString> notes;
};

// Completes after `delay` on the fake timers, failing when asked to.
QCoro::Task<int> afterDelay(TimerSource& timers, std::chrono::milliseconds delay, bool fail)
{
    CallbackAwaitable<bool> done;
    // The timer handle stays in a local across the wait, so it lives in the coroutine frame until
    // the callback resumes it.
    auto timer = timers.startSingleShot(delay, [callback = done.callback()] { callback(true); });
    co_await done;
    if (fail) {
        // Markup and quotes in the text let the tests tell escaped output from raw output.
        throw std::runtime_error("<a href=\"x\">boom</a>");
    }
    co_return 7;
}

// With `silence` true a failure goes to the status messages, otherwise to a dialog. An omitted
// title is logged as "null", and omitted callbacks stay empty.
GuardOptions options(bool silence, std::optional<std::string> title = std::nullopt,
    std::function<void()> onStart = {}, std::function<void()> onEnd = {})
{
    return {silence, std::move(title), std::move(onStart), std::move(onEnd)};
}

class GuardsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        global.createContainer(
            {}, {}, StateServices {&clock, &timers, nullptr, nullptr, nullptr}, [](auto) {});
        global.setDialogHost(&host);
    }

    // Runs a guarded task to its end (or to its first wait) and keeps its result.
    void run(QCoro::Task<GuardResult<int>> task)
    {
        // The task and the output reference are passed as parameters, which the coroutine frame
        // keeps; captures would die with the temporary lambda at the end of this statement.
        pending = std::make_unique<QCoro::Task<>>(
            [](QCoro::Task<GuardResult<int>> inner, std::optional<GuardResult<int>>& out) -> QCoro::Task<> {
                out = co_await std::move(inner);
            }(std::move(task), result));
    }

    bool loadingShown() { return global.container().read(loadingProvider(LoadingTag::profiles)); }

    FakeClock clock;
    FakeTimerSource timers {clock};
    std::vector<std::string> lines;
    // Declared after `lines`, which its callback fills, and after the timers that its container
    // uses.
    GlobalState global {[this](const std::string& line) { lines.push_back(line); }};
    FakeDialogHost host;
    std::optional<GuardResult<int>> result;
    // Declared last and so destroyed first, while the `result` it writes to still exists.
    std::unique_ptr<QCoro::Task<>> pending;
};

TEST_F(GuardsTest, AFailureOpensAnUnawaitedDialogWithTheEscapedTextAndGivesNone)
{
    int starts = 0;
    int ends = 0;
    run(global.safeRun([this] { return afterDelay(timers, 10ms, true); },
        options(
            false, std::nullopt, [&] { ++starts; }, [&] { ++ends; })));
    timers.advance(10ms);

    // Nothing in this test calls the dialog's `closed`, so a result at this point shows that the
    // guard did not await an answer.
    ASSERT_TRUE(result.has_value()) << "the guard waited for the dialog";
    EXPECT_FALSE(result->has_value());
    ASSERT_EQ(host.opened.size(), 1U);
    const auto& dialog = host.opened.front();
    EXPECT_EQ(dialog.dialog, DialogHost::Dialog::message);
    // No title: the dialog shows its localized "tip".
    EXPECT_FALSE(dialog.properties.contains("title"));
    EXPECT_FALSE(dialog.properties.value("cancelable").toBool()) << "it asks nothing: Confirm alone";
    // The markup of the error text shows literally in the rich-text message.
    EXPECT_EQ(dialog.properties.value("message").toString(), "&lt;a href=&quot;x&quot;&gt;boom&lt;/a&gt;");
    // The log keeps the raw error text, unlike the dialog, and writes "null" where the title is
    // missing.
    EXPECT_EQ(lines, std::vector<std::string> {"null ===> <a href=\"x\">boom</a>, "});
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(host.notes.empty());
}

TEST_F(GuardsTest, AnActionWithoutAValueSucceedsAsSuch)
{
    std::optional<GuardResult<void>> outcome;
    // A wrapper of its own is needed because run() takes only int results. The action never waits,
    // so the outcome is there without advancing the timers, before the loading flag's hold is
    // over.
    auto waiting
        = [](QCoro::Task<GuardResult<void>> inner, std::optional<GuardResult<void>>& out) -> QCoro::Task<> {
        out = co_await std::move(inner);
    }(global.loadingRun([]() -> QCoro::Task<> { co_return; }, LoadingTag::profiles), outcome);
    ASSERT_TRUE(outcome.has_value());
    EXPECT_TRUE(outcome->has_value()) << "success, not none";
    EXPECT_TRUE(lines.empty());
}

TEST_F(GuardsTest, SuccessGivesTheValueAndSilentFailuresGoToTheStatusMessages)
{
    int ends = 0;
    run(global.safeRun(
        [this] { return afterDelay(timers, 5ms, false); }, options(true, std::nullopt, {}, [&] { ++ends; })));
    timers.advance(5ms);
    ASSERT_TRUE(result.has_value());
    // The outer optional says that the task ended, the inner one that the action succeeded.
    EXPECT_EQ(**result, 7);
    EXPECT_TRUE(lines.empty());

    // Cleared so that the check after the second run cannot pass on the first run's value.
    result.reset();
    run(global.safeRun(
        [this] { return afterDelay(timers, 5ms, true); }, options(true, "Import", {}, [&] { ++ends; })));
    timers.advance(5ms);
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(result->has_value());
    EXPECT_TRUE(host.opened.empty());
    // Status texts are shown as plain text, so they are not escaped.
    EXPECT_EQ(host.notes, std::vector<QString> {"<a href=\"x\">boom</a>"});
    ASSERT_EQ(lines.size(), 1U);
    EXPECT_TRUE(lines.front().starts_with("Import ===> "));
    // One call from the success and one from the failure.
    EXPECT_EQ(ends, 2);
}

TEST_F(GuardsTest, AFailingReportPassesOnAfterOnEnd)
{
    // Without a host the failure cannot be reported, so the report itself throws StateError out of
    // safeRun.
    global.setDialogHost(nullptr);
    int ends = 0;
    bool raised = false;
    auto outer = [](GlobalState& g, TimerSource& t, int& e, bool& r) -> QCoro::Task<> {
        try {
            co_await g.safeRun(
                [&t] { return afterDelay(t, 1ms, true); }, options(false, std::nullopt, {}, [&e] { ++e; }));
        } catch (const StateError&) {
            // Records success only if onEnd had already run exactly once when the error reached
            // the caller.
            r = e == 1;
        }
    }(global, timers, ends, raised);
    timers.advance(1ms);
    EXPECT_TRUE(raised);
}

TEST_F(GuardsTest, LoadingStaysOnForASecondOnEitherPathAndNotWithoutATag)
{
    for (const bool fail : {false, true}) {
        SCOPED_TRACE(fail);
        result.reset();
        run(global.loadingRun(
            [this, fail] { return afterDelay(timers, 200ms, fail); }, LoadingTag::profiles));
        EXPECT_TRUE(loadingShown());
        timers.advance(200ms);
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(result->has_value(), !fail);
        // The second counts from the start of the run, not from the end of the action: at 200 +
        // 700 = 900 ms the flag is still on, and 100 ms later it is off.
        timers.advance(700ms);
        EXPECT_TRUE(loadingShown());
        timers.advance(100ms);
        EXPECT_FALSE(loadingShown());
    }

    result.reset();
    // Without a tag the action still runs and gives its value, but the flag is never raised.
    run(global.loadingRun([this] { return afterDelay(timers, 200ms, false); }, std::nullopt));
    EXPECT_FALSE(loadingShown());
    timers.advance(200ms);
    EXPECT_TRUE(result.has_value());
    EXPECT_FALSE(loadingShown());
}

TEST_F(GuardsTest, DialogsNeedTheNavigatorAndEmptyNotesShowNothing)
{
    global.setDialogHost(nullptr);
    bool failed = false;
    auto message = [](GlobalState& g, bool& f) -> QCoro::Task<> {
        try {
            // Throws before any wait, so `failed` is already set when the lambda call returns.
            co_await g.showMessage("hello");
        } catch (const StateError&) {
            f = true;
        }
    }(global, failed);
    EXPECT_TRUE(failed);
    // Unlike showMessage, this returns quietly when there is no host.
    global.showNotifier("no navigator");
    global.setDialogHost(&host);
    // An empty text is dropped even though a host is now set.
    global.showNotifier("");
    EXPECT_TRUE(host.notes.empty());
    global.showNotifier("shown");
    EXPECT_EQ(host.notes, std::vector<QString> {"shown"});
}

TEST_F(GuardsTest, DialogAnswersMapToTrueFalseOrNone)
{
    std::vector<std::optional<bool>> answers;
    auto ask = [](GlobalState& g, std::vector<std::optional<bool>>& out) -> QCoro::Task<> {
        out.push_back(co_await g.showMessage("m", QString("T"), false));
    };
    std::vector<QCoro::Task<>> tasks;
    // The invalid QVariant stands for a dialog closed without an answer, which must stay distinct
    // from false and come back as nullopt.
    for (const QVariant& closing : {QVariant(true), QVariant(false), QVariant()}) {
        tasks.push_back(ask(global, answers));
        ASSERT_FALSE(host.opened.empty());
        EXPECT_EQ(host.opened.back().properties.value("title").toString(), "T");
        EXPECT_FALSE(host.opened.back().properties.value("cancelable").toBool());
        // Calling `closed` resumes the waiting coroutine, which appends its answer, so `answers`
        // follows the order of the loop.
        host.opened.back().closed(closing);
    }
    EXPECT_EQ(answers, (std::vector<std::optional<bool>> {true, false, std::nullopt}));

    std::optional<bool> confirmed;
    std::vector<UpdatingMessage> failures {{"a", "first"}, {"b", "second"}};
    auto updating = [](GlobalState& g, std::vector<UpdatingMessage> entries,
                        std::optional<bool>& out) -> QCoro::Task<> {
        out = co_await g.showAllUpdatingMessagesDialog(std::move(entries));
    }(global, failures, confirmed);
    // Each message becomes a map with "label" and "message", in the order given.
    const QVariantList rows = host.opened.back().properties.value("messages").toList();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].toMap().value("label").toString(), "a");
    EXPECT_EQ(rows[1].toMap().value("message").toString(), "second");
    // The coroutine is still waiting here; this answer is what fills `confirmed`.
    host.opened.back().closed(true);
    EXPECT_EQ(confirmed, true);
}

} // namespace
} // namespace quenzit
