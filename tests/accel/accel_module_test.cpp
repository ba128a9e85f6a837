/*
 * Drives an AccelModule over HTTP against a fake account service that each test starts for itself.
 * The first fixture follows config loading, sign-in, installation as the shared instance, the
 * subscription service that attachShell brings, and loopback requests that pass by a proxy. The
 * second adds a fake clock and timer source, so waits end when a test advances them, and its tests
 * script the config route to hold or fail. Modules work on the fixture's store and printer, so an
 * installed one has to be taken out before the fixture goes.
 */
#include "accel/accel_module.h"
#include "common/diagnostics/system_diagnostic_facts.h"
#include "core/profiles/account_profile_refresh.h"

#include "api_fixture.h"
#include "payload_sealer.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QTcpServer>

#include <gmock/gmock.h>

namespace quenzit::test {
namespace {

class AccelModuleTest : public ::testing::Test {
protected:
    AccelModuleTest() { EXPECT_TRUE(fake_.listen()); }

    std::unique_ptr<AccelModule> module(std::string configUrl, std::string key)
    {
        AccelModule::Options options;
        options.settings = AppConfigService::Settings {{std::move(configUrl)}, "", ""};
        options.configPrivateKey = std::move(key);
        options.protector = std::make_unique<MarkingDataProtector>();
        options.print = &print_;
        return std::make_unique<AccelModule>(store_, lines_, std::move(options));
    }

    account::FakeAccountService fake_;
    MemoryPreferencesStore store_;
    RecordingLines lines_;
    CommonPrint print_ {systemClock(), [](std::string_view) {}};
};

TEST_F(AccelModuleTest, LoadsEveryFormOfTheDocumentWithTheRunsKey)
{
    // A new module for each form starts without an address, so a form that fails to load cannot
    // pass on the result of the one before.
    for (const std::string form : {"plain", "base64", "sealed", "wrapped"}) {
        SCOPED_TRACE(form);
        const auto accel = module(fake_.baseUrl() + "/config/" + form, fake_.privateKey());
        EXPECT_TRUE(testkit::awaitTask(accel->appConfig().fetchConfig()).has_value());
        EXPECT_EQ(accel->appConfig().apiBaseUrl(), fake_.baseUrl());
    }
    // Another key does not open the enciphered forms.
    const auto stranger = module(fake_.baseUrl() + "/config/sealed", PayloadSealer().privateKeyBase64());
    EXPECT_FALSE(testkit::awaitTask(stranger->appConfig().fetchConfig()).has_value());
    // The store is the one the modules above used, yet the address stays empty: it comes from a
    // document this module could open itself.
    EXPECT_EQ(stranger->appConfig().apiBaseUrl(), "");
}

TEST_F(AccelModuleTest, SignsInAgainstTheFakeAndReportsTheAccount)
{
    auto accel = module(fake_.configUrl(), fake_.privateKey());
    AccelModule* installed = AccelModule::install(std::move(accel));
    ASSERT_EQ(AccelModule::instance(), installed);
    // The facts follow the installed module, which has not fetched a document yet.
    EXPECT_FALSE(SystemDiagnosticFacts::instance().account().configLoaded);

    // The fetch has to come before the login, because the document supplies the address that API
    // calls are sent to.
    ASSERT_TRUE(testkit::awaitTask(installed->appConfig().fetchConfig()).has_value());
    const ApiResponse response
        = testkit::awaitTask(installed->userApi().login(account::kDemoEmail, account::kDemoPassword));
    ASSERT_TRUE(response.success);
    EXPECT_TRUE(testkit::awaitTask(installed->api().get("/user/checkLogin")).success);

    const DiagnosticAccountInfo facts = SystemDiagnosticFacts::instance().account();
    EXPECT_EQ(facts.apiBaseUrl, QString::fromStdString(fake_.baseUrl()));
    EXPECT_TRUE(facts.configLoaded);
    EXPECT_TRUE(facts.loggedIn);
    // The login is in the app's store for the next start.
    EXPECT_TRUE(store_.getString("auth_data").has_value());
    EXPECT_TRUE(lines_.contains("INFO Domain: selected domain=" + fake_.baseUrl()));

    // The installed module would otherwise outlive the test body while still pointing at the
    // fixture's print_. Taking it out also resets the account facts, as the last check shows.
    AccelModule::install(nullptr);
    EXPECT_EQ(AccelModule::instance(), nullptr);
    EXPECT_FALSE(SystemDiagnosticFacts::instance().account().loggedIn);
}

// A shell that only records the profiles it is asked to update from their own URLs.
class UpdatingShell final : public SubscriptionShell {
public:
    // Without co_await or co_return this is a plain function, so it throws at the call itself and
    // not when a task is awaited.
    QCoro::Task<HttpResponse> download(QString) override { throw std::logic_error("no download"); }
    QCoro::Task<std::string> validate(std::string) override { co_return std::string(); }
    QCoro::Task<Profile> saveFile(Profile profile, QByteArray) override { co_return profile; }
    std::vector<Profile> profiles() override { return {}; }
    std::optional<std::int64_t> currentProfileId() override { return std::nullopt; }
    void putProfile(const Profile&) override { }
    void setProfileAndAutoApply(const Profile&) override { }
    QCoro::Task<> updateProfile(Profile profile) override
    {
        updated.push_back(profile.url);
        // This makes the function a coroutine; without it the function would end without returning
        // a task.
        co_return;
    }
    void applyProfileDebounce(bool) override { }

    std::vector<std::string> updated;
};

TEST_F(AccelModuleTest, TheProfilesPageRefreshesThroughTheInstalledModulesSubscriptionOnly)
{
    // The attached service calls into this local shell, so the module must be taken out before the
    // test body ends.
    UpdatingShell shell;
    AccelModule* installed = AccelModule::install(module(fake_.configUrl(), fake_.privateKey()));
    // Installed, but no subscription service before the shell is attached.
    EXPECT_EQ(accountProfileRefresh(), nullptr);

    SubscriptionService& service = installed->attachShell(shell);
    // Addresses are compared because the page must reach this very service and not an equal one.
    ASSERT_EQ(accountProfileRefresh(), &service);
    // A profile the user added goes back to the shell's own update.
    testkit::awaitTask(accountProfileRefresh()->updateProfileWithLatestUrl(
        Profile::normal("Mine", "https://sub.example.com/mine")));
    EXPECT_EQ(shell.updated, std::vector<std::string> {"https://sub.example.com/mine"});

    AccelModule::install(nullptr);
    // The lookup has to answer null once the module is gone, not a pointer to the service that
    // went with it.
    EXPECT_EQ(accountProfileRefresh(), nullptr);
}

TEST_F(AccelModuleTest, LoopbackRequestsBypassTheAppsProxy)
{
    QTcpServer closed;
    // Port 0 lets the system choose a free port; once the server is closed, connections to that
    // port are refused.
    closed.listen(QHostAddress::LocalHost, 0);
    const quint16 deadProxy = closed.serverPort();
    closed.close();
    QNetworkAccessManager appNetwork;
    appNetwork.setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), deadProxy));

    // Through the app's manager alone the proxy is used, and it is not there.
    std::unique_ptr<QNetworkReply> viaProxy(appNetwork.get(
        QNetworkRequest(QUrl(QString::fromStdString(fake_.baseUrl() + "/guest/comm/config")))));
    ASSERT_TRUE(processEventsUntil([&] { return viaProxy->isFinished(); }));
    // This is the control: it proves the dead proxy is in force, without which the 200 below would
    // show nothing.
    EXPECT_NE(viaProxy->error(), QNetworkReply::NoError);

    // The transport gets the same manager, dead proxy included, so a 200 can only come from a
    // connection that went round the proxy.
    QtApiTransport transport(&appNetwork);
    const ApiReply reply
        = testkit::awaitTask(transport.send({"GET", fake_.baseUrl() + "/guest/comm/config", {}, {}}));
    EXPECT_EQ(reply.status, 200);
    EXPECT_TRUE(QtApiTransport::isLoopbackHost(QUrl("http://localhost:1/")));
    EXPECT_TRUE(QtApiTransport::isLoopbackHost(QUrl("http://[::1]:1/")));
    EXPECT_FALSE(QtApiTransport::isLoopbackHost(QUrl("https://api.example.com/")));
}

} // namespace
} // namespace quenzit::test

namespace quenzit::test {
namespace {

using namespace std::chrono_literals;

// The fake accepts the request but keeps its answer back until release(); heldCount() tells how
// many are waiting.
account::RouteScript heldRoute()
{
    account::RouteScript script;
    script.hold = true;
    return script;
}

class AccelModuleEntryTest : public ::testing::Test {
protected:
    AccelModuleEntryTest() { EXPECT_TRUE(fake_.listen()); }
    ~AccelModuleEntryTest() override
    {
        // The destructor body runs while the members still exist, so answers a test left held are
        // let go before the fake and the timers are destroyed.
        fake_.release();
        processEventsUntil([] { return true; }, 50ms);
    }

    std::unique_ptr<AccelModule> module()
    {
        AccelModule::Options options;
        options.settings = AppConfigService::Settings {{fake_.configUrl()}, "", ""};
        options.configPrivateKey = fake_.privateKey();
        options.protector = std::make_unique<MarkingDataProtector>();
        options.print = &print_;
        options.clock = &clock_;
        options.timers = &timers_;
        // This lies below the 0.1.0 that the fake's document names, so the update check has
        // something to find.
        options.packageVersion = [] { return std::string("0.0.9"); };
        return std::make_unique<AccelModule>(store_, lines_, std::move(options));
    }

    account::FakeAccountService fake_;
    MemoryPreferencesStore store_;
    RecordingLines lines_;
    FakeClock clock_;
    // Takes clock_, which must therefore be declared, and so constructed, before it.
    FakeTimerSource timers_ {clock_};
    CommonPrint print_ {systemClock(), [](std::string_view) {}};
};

TEST_F(AccelModuleEntryTest, StartUpWaitsThreeSecondsAndALateDocumentStillLands)
{
    fake_.script("/config.json", heldRoute());
    const auto accel = module();
    bool ended = false;
    // Arguments, not captures: the coroutine outlives the lambda object.
    auto starting = [](AccelModule& module, bool& done) -> QCoro::Task<> {
        co_await module.init();
        done = true;
    }(*accel, ended);
    ASSERT_TRUE(processEventsUntil([&] { return fake_.heldCount() == 1; }));
    // One millisecond short of the limit and then the last one: together the two steps pin the
    // wait to exactly kInitWait.
    timers_.advance(AccelModule::kInitWait - 1ms);
    // A condition that stays false uses up the full 50 ms, which gives a premature end the chance
    // to show.
    processEventsUntil([] { return false; }, 50ms);
    EXPECT_FALSE(ended);
    timers_.advance(1ms);
    ASSERT_TRUE(processEventsUntil([&] { return ended; }));
    // Only the waiting has ended; the request is still held by the fake, so there is no document
    // yet.
    EXPECT_FALSE(accel->appConfig().config().has_value());

    fake_.clearScripts();
    fake_.release();
    // The released answer still has to be taken over, although init() returned before it came.
    ASSERT_TRUE(processEventsUntil([&] { return accel->appConfig().selectedDomain().has_value(); }));
    EXPECT_TRUE(accel->appConfig().config().has_value());
    EXPECT_EQ(accel->appConfig().apiBaseUrl(), fake_.baseUrl());
}

TEST_F(AccelModuleEntryTest, UpdateCheckComparesWithTheLastDocumentItHas)
{
    const auto accel = module();
    fake_.script("/config.json", failingRoute(500, ""));
    // With no document ever loaded there is nothing to compare, which is reported as no result and
    // not as "no update".
    EXPECT_EQ(testkit::awaitTask(accel->checkForUpdate()), std::nullopt);

    fake_.clearScripts();
    // The check fetches the document by itself; no fetchConfig() goes before it.
    const auto fresh = testkit::awaitTask(accel->checkForUpdate());
    ASSERT_TRUE(fresh.has_value());
    EXPECT_TRUE(fresh->hasUpdate);
    EXPECT_EQ(fresh->latestVersion, "0.1.0");

    // A failing fetch keeps the comparison with the document held before.
    fake_.script("/config.json", failingRoute(500, ""));
    EXPECT_EQ(testkit::awaitTask(accel->checkForUpdate()), fresh);
}

} // namespace
} // namespace quenzit::test
