// Runtime holders: layout class, delays, busy flags, providers, counters, logs and their export.
#include "providers_fixture.h"

#include "await_task.h"
#include "common/files/app_path.h"
#include "common/log/common_print.h"
#include "common/pickers/picker.h"
#include "common/utils.h"
#include "scripted_file_dialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <limits>
#include <thread>

namespace quenzit::test {
namespace {

using namespace std::chrono_literals;
using quenzit::testkit::awaitTask;

// Changes the holders of the running app through their notifiers and checks the state read back or
// the calls a listener hears. A test sets its services first and then calls start, directly or in
// SetUp, before it asks for a holder. Delays of the busy flag run on timers and a clock moved by
// hand, so no test waits for real time. States read earlier are often kept and compared with later
// ones, to show that a change makes a new value and leaves the old one alone.
NavigationItem itemFor(PageLabel label, std::vector<NavigationItemMode> modes)
{
    NavigationItem item;
    item.label = label;
    item.modes = std::move(modes);
    return item;
}

// Keeps the order of the entries, so comparing the result checks both which entries are shown and
// where.
std::vector<PageLabel> labelsOf(const NavigationItemsState& state)
{
    std::vector<PageLabel> labels;
    for (const NavigationItem& item : state.value) {
        labels.push_back(item.label);
    }
    return labels;
}

using RuntimeHoldersTest = ProvidersTest;

// The layout class and the navigation entries switch at the same width; a width that is no
// number counts as wide.
TEST_F(RuntimeHoldersTest, ViewModeAndNavigationItemsFollowTheWidth)
{
    // One mobile-only and one desktop-only entry show which list the width chose.
    start({},
        {navigationItemsStateProvider.overrideWithValue(
            {{itemFor(PageLabel::home, {NavigationItemMode::mobile}),
                itemFor(PageLabel::plans, {NavigationItemMode::desktop})}})});
    // The upper bounds belong to the narrower class: 600 is still mobile and 840 still laptop,
    // while 600.5 is already laptop, so widths are not cut to whole numbers first.
    struct Case {
        double width;
        ViewMode mode;
        PageLabel item;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<Case> cases {
        {0, ViewMode::mobile, PageLabel::home},
        {600, ViewMode::mobile, PageLabel::home},
        {600.5, ViewMode::laptop, PageLabel::plans},
        {840, ViewMode::laptop, PageLabel::plans},
        {841, ViewMode::desktop, PageLabel::plans},
        {nan, ViewMode::desktop, PageLabel::plans},
    };
    // The recorder is told of mobile to laptop and of laptop to desktop. Widths within one class,
    // such as 600.5 and 840, add no call.
    Heard<ViewMode> modes;
    auto subscription = container->listen(viewModeProvider, modes.callback());
    auto items = container->listen(currentNavigationItemsStateProvider, [](auto, auto) {});
    for (const Case& c : cases) {
        // The height stays at 700 throughout, so a change of class can come from the width alone.
        notifier(viewSizeProvider)->setState({c.width, 700});
        EXPECT_EQ(read(viewModeProvider), c.mode) << c.width;
        EXPECT_EQ(read(isMobileViewProvider), c.mode == ViewMode::mobile) << c.width;
        EXPECT_EQ(labelsOf(read(currentNavigationItemsStateProvider)), std::vector<PageLabel> {c.item})
            << c.width;
    }
    // Told once per change of class (mobile to laptop to desktop), not once per width.
    EXPECT_EQ(modes.calls.size(), 2u);
}

TEST_F(RuntimeHoldersTest, NavigationStartsAtTheFirstEntryAndFollowsThePage)
{
    start();
    // Takes the state as it is before the page changes; the later reads ask the provider again to
    // see the index follow the page.
    const NavigationState atStart = read(navigationStateProvider);
    EXPECT_EQ(atStart.pageLabel, PageLabel::dashboard);
    EXPECT_EQ(atStart.navigationItems.size(), 3u);
    EXPECT_EQ(atStart.currentIndex(), 0);

    notifier(currentPageLabelProvider)->setState(PageLabel::profile);
    EXPECT_EQ(read(navigationStateProvider).currentIndex(), 2);
    EXPECT_TRUE(read(moreToolsSelectorStateProvider).navigationItems.empty());
}

TEST_F(RuntimeHoldersTest, SetDelayStoresOnlyChangesAndGivesANewUrlItsMap)
{
    start();
    auto delays = notifier(delayDataSourceProvider);
    // The first delay is stored before the listener joins, so the calls heard below belong to the
    // later changes alone.
    delays->setDelay({"hk", "https://a.test", 120});
    Heard<Shared<DelayMap>> heard;
    auto subscription = container->listen(delayDataSourceProvider, heard.callback());

    delays->setDelay({"hk", "https://a.test", 120});
    // No delay is known for this name, and looking it up gives the same as a stored null, so there
    // is nothing to change and nobody is told.
    delays->setDelay({"jp", "https://a.test", std::nullopt}); // absent counts as null
    EXPECT_TRUE(heard.calls.empty());

    // The address is new, so it gets a map of its own, and the delay stored under the other
    // address must survive. The negative delay is stored as given.
    delays->setDelay({"hk", "https://b.test", -1});
    ASSERT_EQ(heard.calls.size(), 1u);
    const auto now = read(delayDataSourceProvider);
    EXPECT_EQ(now->at("https://b.test").at("hk"), -1);
    EXPECT_EQ(now->at("https://a.test").at("hk"), 120);
    // The map before the change is untouched.
    EXPECT_FALSE(heard.calls[0].first->get().contains("https://b.test"));
}

// Shares one started app and the busy flag of a single tag. The notifier is kept in flag so that
// start and stop reach the same holder, while shown reads the state the way other code would.
class LoadingTest : public ProvidersTest {
protected:
    void SetUp() override
    {
        start();
        flag = notifier(loadingProvider(LoadingTag::proxies));
    }
    bool shown() { return read(loadingProvider(LoadingTag::proxies)); }

    std::shared_ptr<Loading> flag;
};

// The second counts from start, not from stop: a stop after 300 ms leaves 700 ms, so the flag is
// still on 699 ms later and goes off with the next millisecond.
TEST_F(LoadingTest, StaysOnForASecondFromItsStart)
{
    flag->start();
    timers.advance(300ms);
    flag->stop();
    EXPECT_TRUE(shown());
    timers.advance(699ms);
    EXPECT_TRUE(shown());
    timers.advance(1ms);
    EXPECT_FALSE(shown());
}

TEST_F(LoadingTest, AStartBeforeThePendingStopKeepsItOn)
{
    // The immediate stop leaves a timer for the full second. Starting again at 500 ms must cancel
    // it, or the flag would go off at 1000 ms although the second run was not stopped.
    flag->start();
    flag->stop();
    timers.advance(500ms);
    flag->start();
    EXPECT_EQ(timers.pendingCount(), 0u) << "the pending stop is cancelled";
    timers.advance(2000ms);
    EXPECT_TRUE(shown());
}

TEST_F(LoadingTest, StopsAtOnceWithoutStartOrAfterASecond)
{
    // Without a start there is no second to fill, so no timer may be left behind.
    flag->stop();
    EXPECT_FALSE(shown());
    EXPECT_EQ(timers.pendingCount(), 0u);

    flag->start();
    // After 1500 ms the second is already over, so stop itself turns the flag off and the timers
    // need not move again.
    timers.advance(1500ms);
    flag->stop();
    EXPECT_FALSE(shown());
}

// The wall clock set back an hour between start and stop changes nothing: the flag goes off a
// second after its start, never later.
TEST_F(LoadingTest, AClockSetBackDoesNotProlongTheFlag)
{
    flag->start();
    // Measured by the wall clock, the elapsed time would now be about minus one hour and the rest
    // of the second more than an hour. The bound of 700 ms below shows that the wait does not
    // depend on that clock.
    clock.setWallEpochMs(FakeClock::kDefaultStartEpochMs - 3600 * 1000);
    timers.advance(300ms);
    flag->stop();
    EXPECT_LE(timers.nextDueIn(), 700ms);
    timers.advance(700ms);
    EXPECT_FALSE(shown());
}

TEST_F(RuntimeHoldersTest, SetProviderReplacesOnlyAKnownName)
{
    start();
    ExternalProvider a {"a", "Proxy", std::nullopt, 1, std::nullopt, "HTTP", {}};
    ExternalProvider b {"b", "Rule", std::nullopt, 2, std::nullopt, "File", {}};
    notifier(providersProvider)->setState(Shared(std::vector {a, b}));
    const auto before = read(providersProvider);

    // Neither a missing provider nor the unknown name "c" may touch the list. The check is on
    // identity, so storing an equal copy would fail too.
    notifier(providersProvider)->setProvider(std::nullopt);
    notifier(providersProvider)
        ->setProvider(ExternalProvider {"c", "Proxy", std::nullopt, 9, std::nullopt, "HTTP", {}});
    EXPECT_TRUE(read(providersProvider).isSameAs(before));

    // The changed provider takes the place of the old "b" at the same index; the comparison with
    // a, b in that order would catch one added at the end.
    b.count = 7;
    notifier(providersProvider)->setProvider(b);
    EXPECT_EQ(read(providersProvider).get(), (std::vector {a, b}));
}

// Stands in for the kernel: it answers with a list the test sets, or fails when told to. The
// answer is copied out, so the test can still compare the stored list with it afterwards.
class ScriptedKernelSource final : public KernelProviderSource {
public:
    std::vector<ExternalProvider> answer;
    bool fail = false;
    QCoro::Task<std::vector<ExternalProvider>> getExternalProviders() override
    {
        // This method is a coroutine, so the exception is kept in the task and comes out where the
        // task is awaited, not at the call.
        if (fail) {
            throw std::runtime_error("kernel gone");
        }
        std::vector<ExternalProvider> copy = answer;
        co_return copy;
    }
    QCoro::Task<Json> getConfig(std::int64_t) override
    {
        // Without co_return this is a plain function, so the exception leaves at the call itself
        // and a stray use shows at once.
        throw std::logic_error("the provider tests never read a configuration");
    }
};

TEST_F(RuntimeHoldersTest, SyncProvidersStoresTheKernelsListAndKeepsItOnFailure)
{
    ScriptedKernelSource kernel;
    kernel.answer = {{"geo", "Rule", std::nullopt, 3, std::nullopt, "HTTP", {}}};
    // The source must be in place before start and must stay alive through both syncs, since
    // services holds just its address.
    services.kernel = &kernel;
    start();
    awaitTask(notifier(providersProvider)->syncProviders());
    EXPECT_EQ(read(providersProvider).get(), kernel.answer);

    kernel.fail = true;
    // The failure reaches the caller, and the list of the sync before stays as it was, neither
    // emptied nor half replaced.
    EXPECT_THROW(awaitTask(notifier(providersProvider)->syncProviders()), std::runtime_error);
    EXPECT_EQ(read(providersProvider).get(), kernel.answer);
}

TEST_F(RuntimeHoldersTest, CountersReturnTheValueBeforeTheIncrement)
{
    start();
    // The returned number is the old one and the state is one ahead of it. The two counters run
    // apart: adding to the first leaves the second at 0.
    EXPECT_EQ(notifier(sortNumProvider)->add(), 0);
    EXPECT_EQ(read(sortNumProvider), 1);
    EXPECT_EQ(notifier(checkIpNumProvider)->add(), 0);
    EXPECT_EQ(notifier(checkIpNumProvider)->add(), 1);
    EXPECT_EQ(read(checkIpNumProvider), 2);
}

TEST_F(RuntimeHoldersTest, TheThousandAndFirstLogLineDropsTheOldest)
{
    start();
    auto logs = notifier(logsProvider);
    for (int i = 0; i < 1001; ++i) {
        logs->add(Log {LogLevel::info, "line " + std::to_string(i), "2025-01-01 08:00:00"});
    }
    const auto lines = read(logsProvider);
    ASSERT_EQ(lines->size(), 1000u);
    EXPECT_EQ((*lines)[0].payload, "line 1");
    EXPECT_EQ((*lines)[999].payload, "line 1000");
}

// The app's own lines join the log list only once start-up attaches it; a worker's line joins it
// on the UI thread, and one arriving after the container has gone is dropped.
TEST_F(RuntimeHoldersTest, AppLogLinesJoinTheListOnceAttachedAlsoFromAWorker)
{
    start();
    // Detaches in a destructor because a failed ASSERT leaves the test early. The printer is
    // shared by the whole process, so a list left attached would carry over into later tests.
    struct Detach {
        ~Detach() { commonPrint().detachLogList(); }
    } detach;
    commonPrint().log("before start-up ends");
    EXPECT_EQ(read(logsProvider)->size(), 0u);

    QObject ui;
    // The object gives worker lines a thread to be delivered on: they are posted to it and join
    // the list when its events are sent.
    attachAppLogList(*container, &ui);
    // The line break is stored as a backslash and an n, so the text after it cannot pass for an
    // entry of its own.
    commonPrint().log("on the UI thread\n[APP] forged", LogLevel::warning);
    // The join proves the worker has logged its line, so a list that still holds one entry means
    // the line is queued and not merely late.
    std::thread([] { commonPrint().log("from a worker"); }).join();
    ASSERT_EQ(read(logsProvider)->size(), 1u) << "a worker's line waits for the UI thread";
    QCoreApplication::sendPostedEvents(&ui);
    const auto lines = read(logsProvider);
    ASSERT_EQ(lines->size(), 2u);
    EXPECT_EQ((*lines)[0].payload, "[APP] on the UI thread\\n[APP] forged");
    EXPECT_EQ((*lines)[0].logLevel, LogLevel::warning);
    EXPECT_EQ((*lines)[1].payload, "[APP] from a worker");
    EXPECT_EQ((*lines)[1].logLevel, LogLevel::info);

    // This line is queued while the container lives and delivered after it has gone. There is
    // nothing left to read, so the check is that delivery runs through without touching the old
    // container.
    std::thread([] { commonPrint().log("after the container"); }).join();
    container.reset();
    QCoreApplication::sendPostedEvents(&ui);
}

TEST_F(RuntimeHoldersTest, TrafficSamplesAreBoundedAndClearedToAnEmptyCopy)
{
    start();
    auto traffics = notifier(trafficsProvider);
    for (int i = 0; i < 31; ++i) {
        traffics->addTraffic({double(i), 0});
    }
    const auto full = read(trafficsProvider);
    EXPECT_EQ(full->size(), 30u);
    traffics->clear();
    EXPECT_TRUE(read(trafficsProvider)->empty());
    // Clearing keeps the bound of 30, so the emptied list goes on dropping old samples as before.
    EXPECT_EQ(read(trafficsProvider)->maxLength(), 30);
    EXPECT_EQ(full->size(), 30u) << "the earlier list is not changed";
}

using ScriptedDialogs = testkit::ScriptedFileDialogs;

class NoQrReader final : public QrCodeReader {
public:
    std::optional<std::string> readFirstQrText(const QString&) override { return std::nullopt; }
};

// Runs the real export with scripted dialogs and throwaway folders. Temporary files and the chosen
// target have separate folders, so a file left in the first is a leftover of the export.
class LogExportTest : public ProvidersTest {
protected:
    void SetUp() override
    {
        services.appPath = &paths;
        services.picker = &picker;
        start();
        for (const Log& line : lines) {
            notifier(logsProvider)->add(line);
        }
    }
    QStringList temporaryFiles() const { return QDir(temp.path()).entryList(QDir::Files); }

    // The kernel's lines come as it wrote them: a panic's trace, a terminal's colours.
    const std::vector<Log> lines {{LogLevel::warning, "first", "2025-01-01 08:00:00"},
        {LogLevel::info, "second", "2025-01-01 08:00:01"},
        {LogLevel::error,
            "panic: boom\n\tat C:\\src\\main.go\r\n\x1b[31m\xc2\x85"
            "next\xe2\x80\xa8"
            "节点 😀\tend",
            "2025-01-01 08:00:02"}};
    QTemporaryDir temp;
    QTemporaryDir downloads;
    int nextId = 0;
    // Numbers the names as export-0, export-1 and so on, so two temporary files of one test do not
    // collide.
    AppPath paths {{temp.path(), temp.path(), downloads.path(), temp.path()},
        [this] { return "export-" + std::to_string(nextId++); }};
    ScriptedDialogs dialogs;
    NoQrReader qr;
    // The picker is built from the dialogs and the reader above it, so they must stay declared
    // before it.
    Picker picker {dialogs, qr, downloads.path(), [] { return std::string(); }};
};

TEST_F(LogExportTest, CancelledGivesFalseAndLeavesNoTemporaryFile)
{
    EXPECT_FALSE(awaitTask(notifier(logsProvider)->exportLogs()));
    // The expected name is built from the same fake clock the app uses, so it can be compared
    // exactly.
    EXPECT_EQ(dialogs.proposedNames, QStringList {QString::fromStdString(Utils(clock).logFile())});
    EXPECT_TRUE(temporaryFiles().isEmpty()) << temporaryFiles().join(u',').toStdString();
}

// One line per entry, whatever the entry holds; a tab, a path and other scripts read as written.
TEST_F(LogExportTest, ChosenPlaceGetsOneLinePerEntry)
{
    dialogs.saveAnswer = downloads.filePath(QStringLiteral("saved.log"));
    EXPECT_TRUE(awaitTask(notifier(logsProvider)->exportLogs()));
    QFile saved(*dialogs.saveAnswer);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll().toStdString(),
        toString(lines[0]) + "\n" + toString(lines[1]) + "\n"
            + "Log(logLevel: error, payload: panic: boom\\n\tat C:\\src\\main.go\\r\\n\\x1b[31m\\u0085next"
              "\\u2028节点 😀\tend, dateTime: 2025-01-01 08:00:02)");
    EXPECT_TRUE(temporaryFiles().isEmpty());
}

TEST_F(RuntimeHoldersTest, LogLinesAfterTheHolderIsGoneAreDropped)
{
    start();
    auto logs = notifier(logsProvider);
    // The shared pointer keeps the holder alive after its container has gone. It is then no longer
    // mounted, and add must leave its state alone instead of failing.
    container.reset();
    EXPECT_FALSE(logs->mounted());
    logs->add(Log {LogLevel::info, "late", ""});
    EXPECT_TRUE(logs->state()->empty());
}

} // namespace
} // namespace quenzit::test
