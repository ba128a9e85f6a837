// The account module's access to the shell: the start with the system proxy, the wipe at sign-out
// and the update dialogs it asks the window for.
#include "accel/controller/accel_controller.h"
#include "common/time/completer.h"
#include "database/database.h"
#include "providers/busy_holders.h"
#include "providers/database_lists.h"
#include "providers/layout_holders.h"
#include "providers/log_holders.h"
#include "providers/profiles_holders.h"
#include "providers/settings_holders.h"
#include "providers/traffic_holders.h"

#include "api_fixture.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace quenzit::test {
namespace {

using namespace std::chrono_literals;

// Answers each dialog with the value the test chose, remembering what was asked.
class AnsweringDialogHost final : public DialogHost {
public:
    // Closes the dialog within the call, so a test has to set the answer before it triggers one.
    void openCommonDialog(
        const QVariant& component, const QVariantMap& properties, bool, Closed closed) override
    {
        opened.push_back({component.toString(), properties});
        closed(answer);
    }
    void openDialog(Dialog, const QVariantMap&, bool, Closed closed) override { closed(QVariant()); }
    void showStatusMessage(const QString&) override { }

    std::vector<std::pair<QString, QVariantMap>> opened;
    QVariant answer;
};

class AccelControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The database goes into the container as a bare pointer, so it has to outlive it.
        // TearDown keeps to that by dropping the container while the database still exists.
        database_ = std::make_unique<db::Database>(
            db::Database::Options {[p = dir_.filePath("database.sqlite").toStdString()] { return p; }, {}});
        container_ = std::make_unique<ProviderContainer>(
            std::vector<Override> {databaseProvider.overrideWithValue(database_.get())}, loop_.post());
        ops_.updateStatus = [this](bool isStart) -> QCoro::Task<> {
            // The setting as the start sees it.
            systemProxyAtStart_.push_back(container_->read(networkSettingProvider).systemProxy);
            started_.push_back(isStart);
            co_return;
        };
        // Waits on a completer that is completed nowhere but in TearDown, so for the length of a
        // test the kernel never reports that it has stopped.
        ops_.handleStop = [this]() -> QCoro::Task<> { co_await stopDone_.future(); };
        ops_.resetTraffic = [this] { ++trafficResets_; };
        ops_.changeMode = [](Mode) {};
        ops_.profilePath = [this](std::int64_t id) { return dir_.filePath(QString::number(id) + ".yaml"); };
        // Warnings are marked W and every other level I, which is the mark warnings() filters by.
        ops_.log = [this](std::string_view line, LogLevel level) {
            log_.push_back((level == LogLevel::warning ? "W " : "I ") + std::string(line));
        };
        // Comes last, since the operations have to be filled in before they are handed over.
        controller_ = std::make_unique<AccelController>(*container_, global_, ops_, timers_, launcher_);
    }
    void TearDown() override
    {
        // Lets a stop that is still suspended run to its end while the controller and the
        // container exist.
        stopDone_.safeComplete(true);
        controller_.reset();
        container_.reset();
    }

    void writeProfileFile(std::int64_t id)
    {
        QFile file(dir_.filePath(QString::number(id) + ".yaml"));
        // A failed ASSERT returns from this helper alone; the calling test is marked as failed but
        // carries on.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("proxies: []\n");
    }
    std::vector<std::string> warnings() const
    {
        std::vector<std::string> out;
        for (const std::string& line : log_)
            if (line.starts_with("W "))
                out.push_back(line);
        return out;
    }

    // Declared first and so destroyed last: the database is gone before the directory holding its
    // file is removed.
    QTemporaryDir dir_;
    ManualLoop loop_;
    std::unique_ptr<db::Database> database_;
    std::unique_ptr<ProviderContainer> container_;
    // Has to stand before the timers, which are built on it.
    FakeClock clock_;
    FakeTimerSource timers_ {clock_};
    RecordingUrlLauncher launcher_;
    GlobalState global_ {[](const std::string&) {}};
    AccelControllerOps ops_;
    std::unique_ptr<AccelController> controller_;
    Completer<bool> stopDone_;
    std::vector<bool> systemProxyAtStart_;
    std::vector<bool> started_;
    int trafficResets_ = 0;
    std::vector<std::string> log_;
};

TEST_F(AccelControllerTest, StartingTurnsTheSystemProxyOnFirstAndStoppingLeavesIt)
{
    // The proxy begins switched off, so a true seen later can come only from the start. The bypass
    // list is there to show that the rest of the record survives the change.
    container_->notifier(networkSettingProvider)->update([](NetworkProps p) {
        p.systemProxy = false;
        p.bypassDomain = {"a.test"};
        return p;
    });
    testkit::awaitTask(controller_->updateStatus(false));
    EXPECT_FALSE(container_->read(networkSettingProvider).systemProxy);
    testkit::awaitTask(controller_->updateStatus(true));
    // The operation notes the setting at the moment it is called. The second entry is therefore
    // true only if the proxy was switched on before the start, not after it.
    EXPECT_EQ(systemProxyAtStart_, (std::vector<bool> {false, true}));
    EXPECT_EQ(started_, (std::vector<bool> {false, true}));
    EXPECT_EQ(container_->read(networkSettingProvider).bypassDomain, std::vector<std::string> {"a.test"});
}

// The account home's TUN switch: on and off again, the rest of the kernel settings untouched
// (the switch once wrote a copy of the whole record through a binding that took no writes).
TEST_F(AccelControllerTest, TheTunSwitchChangesOnlyTunEnable)
{
    container_->notifier(patchClashConfigProvider)->update([](PatchClashConfig config) {
        config.mixedPort = 7999;
        config.tun.enable = false;
        return config;
    });
    const PatchClashConfig before = container_->read(patchClashConfigProvider);
    // TUN is off beforehand, so each of the three passes is a real change, and both directions are
    // covered.
    for (const bool enable : {true, false, true}) {
        controller_->setTunEnable(enable);
        // Built from the record as it was before the first switch, so a change to any other field,
        // the port 7999 included, breaks the comparison.
        PatchClashConfig expected = before;
        expected.tun.enable = enable;
        EXPECT_EQ(container_->read(patchClashConfigProvider), expected) << "after switching to " << enable;
    }
}

TEST_F(AccelControllerTest, SignOutWipesEverythingEvenWhenTheKernelNeverStops)
{
    // Profile 2 gets no file on disk: the wipe has to cope with the missing one and still remove
    // the files of 1 and 3.
    for (std::int64_t id : {1, 2, 3}) {
        Profile p = Profile::normal("P" + std::to_string(id));
        p.id = id;
        container_->notifier(profilesProvider)->put(p);
        if (id != 2)
            writeProfileFile(id);
    }
    // Sets values that differ from those expected after the wipe, so the checks below cannot pass
    // on untouched state.
    container_->notifier(currentProfileIdProvider)->setState(1);
    container_->notifier(totalTrafficProvider)->setState(Traffic {5, 6});
    // Signed out from the user centre.
    container_->notifier(currentPageLabelProvider)->setState(PageLabel::profile);

    // The order of these three steps matters. The sign-out first runs up to its wait for the
    // kernel, then the fake time passes the limit, and only then is the task awaited; awaiting it
    // earlier would wait for a time that nobody moves on.
    auto logout = controller_->handleFullLogout();
    timers_.advance(AccelController::kStopLimit);
    testkit::awaitTask(std::move(logout));

    // Exactly one warning: the stop that ran out of time is reported, while the missing file of
    // profile 2 is not.
    EXPECT_EQ(warnings(), std::vector<std::string> {"W [Logout] 停止连接失败: no answer within 3 s"});
    EXPECT_EQ(log_.back(), "I [Logout] 退出登录完成");
    EXPECT_EQ(trafficResets_, 1);
    EXPECT_FALSE(QFile::exists(dir_.filePath("1.yaml")));
    EXPECT_FALSE(QFile::exists(dir_.filePath("3.yaml")));
    EXPECT_TRUE(container_->read(profilesProvider)->empty());
    EXPECT_EQ(container_->read(currentProfileIdProvider), std::nullopt);
    EXPECT_EQ(container_->read(totalTrafficProvider), Traffic {});
    // For logs and requests the check is on the holder's limit, not on its content, as the test
    // adds no entries to either.
    EXPECT_EQ(container_->read(logsProvider)->maxLength(), 500);
    EXPECT_EQ(container_->read(requestsProvider)->maxLength(), 500);
    EXPECT_EQ(container_->read(currentPageLabelProvider), PageLabel::home)
        << "the next sign-in opens the home";
}

TEST_F(AccelControllerTest, UpdateResultsOpenTheirDialogs)
{
    AnsweringDialogHost host;
    // The two results differ in what matters here: the first is forced and has no download
    // address, the second is optional and has one.
    UpdateCheckResult forced {true, true, "2.0.0", "notes", ""};
    UpdateCheckResult offered {true, false, "2.0.0", "", "https://dl.test/app.exe"};

    // No window: nothing is shown and nothing opened.
    testkit::awaitTask(controller_->checkUpdateResultHandle(offered, true));
    EXPECT_TRUE(launcher_.launched.empty());

    // The host is a local object while global_ belongs to the fixture, so the pointer is taken
    // back at the end of the test.
    global_.setDialogHost(&host);
    host.answer = true;
    testkit::awaitTask(controller_->checkUpdateResultHandle(forced));
    // Go to download with no address only closes.
    EXPECT_TRUE(launcher_.launched.empty());
    testkit::awaitTask(controller_->checkUpdateResultHandle(offered));
    EXPECT_EQ(launcher_.launched, std::vector<std::string> {"https://dl.test/app.exe"});
    host.answer = false;
    testkit::awaitTask(controller_->checkUpdateResultHandle(offered));
    // The list is not cleared in between, so a size still at 1 means the declined offer launched
    // nothing.
    EXPECT_EQ(launcher_.launched.size(), 1u);

    // Without handleError no result shows nothing; with it the failure and the latest version.
    testkit::awaitTask(controller_->checkUpdateResultHandle(std::nullopt));
    testkit::awaitTask(controller_->checkUpdateResultHandle(std::nullopt, true));
    testkit::awaitTask(controller_->checkUpdateResultHandle(UpdateCheckResult {}, true));
    // One dialog for the forced result, two for the offered one and two for the calls with
    // handleError. The call without it adds none, so the last two stand at 3 and 4. The assertion
    // also guards the indexing that follows.
    ASSERT_EQ(host.opened.size(), 5u);
    EXPECT_EQ(host.opened[0].second.value("forceUpdate"), true);
    EXPECT_EQ(host.opened[3].first, AccelController::kCheckResultDialog);
    EXPECT_EQ(host.opened[3].second.value("failed"), true);
    EXPECT_EQ(host.opened[4].second.value("failed"), false);
    global_.setDialogHost(nullptr);
}

TEST(AccelControllerRun, ALoadingRunKeepsTheProxiesIndicatorOnForASecond)
{
    FakeClock clock;
    FakeTimerSource timers {clock};
    GlobalState global {[](const std::string&) {}};
    global.createContainer({}, {}, StateServices {&clock, &timers, nullptr, nullptr, nullptr}, [](auto) {});
    RecordingUrlLauncher launcher;
    // No operations are supplied, as the runs below do not depend on them.
    AccelController controller(global.container(), global, {}, timers, launcher);
    // Reads the provider afresh on each call, so it follows the indicator as time moves.
    const auto busy = [&] { return global.container().read(loadingProvider(LoadingTag::proxies)); };

    auto quick = controller.safeRun([]() -> QCoro::Task<int> { co_return 7; }, true, false, "checkUpdate");
    // The result arrives while the fake time stands still, so the second for which the indicator
    // stays on does not hold up the caller.
    EXPECT_EQ(testkit::awaitTask(std::move(quick)), 7);
    EXPECT_TRUE(busy());
    // Tests both sides of the boundary: still on at 999 ms, off once the full 1000 ms have passed.
    timers.advance(999ms);
    EXPECT_TRUE(busy());
    timers.advance(1ms);
    EXPECT_FALSE(busy());

    // A failure gives none, and without needLoading the indicator stays off.
    auto failing = controller.safeRun([]() -> QCoro::Task<int> {
        // The co_return after the throw is never reached but makes the lambda a coroutine. Without
        // it this would be an ordinary function, throwing before there is a task to carry the
        // error.
        throw std::runtime_error("no");
        co_return 0;
    });
    EXPECT_EQ(testkit::awaitTask(std::move(failing)), std::nullopt);
    EXPECT_FALSE(busy());
}

} // namespace
} // namespace quenzit::test
