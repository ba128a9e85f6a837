// The app's system-proxy plug-in object over the channel "proxy", answered by the stand-in
// plug-in, and the mark it keeps while it has set the system proxy.
#include "common/system/method_call.h"
#include "common/system/system_proxy_reader.h"
#include "proxy_stand_in_fixture.h"

#include "await_task.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace quenzit::test {
namespace {

using testkit::awaitTask;

// Each case builds its own fixture, so neither the control nor the call log of one answer reaches
// the next, and the log check can demand exactly one call.
TEST(SystemProxyPlugin, AnswersTrueFalseNullOrAPlatformErrorAsTheNativeSideDoes)
{
    // A non-null error text selects the exception branch, where expected is not looked at. In the
    // other cases an empty expected stands for a null answer, which is a result and not a failure.
    struct Case {
        nlohmann::json answer;
        std::optional<bool> expected;
        const char* error; // the failure's text, when one is expected
    };
    const Case cases[] = {
        {true, true, nullptr},
        {false, false, nullptr},
        {nullptr, std::nullopt, nullptr},
        {"error", std::nullopt, "PlatformException(PROXY_ERROR, the stand-in was told to fail StartProxy)"},
    };
    for (const Case& c : cases) {
        StandInFixture stand;
        stand.writeControl({{"StartProxy", {{"answer", c.answer}}}});
        if (c.error) {
            try {
                awaitTask(stand.proxy->startProxy(7890, {"localhost", "*.lan"}));
                // Reached only when the call returned normally. The catch below takes
                // PlatformException alone, so another exception type leaves the test body and
                // fails it there.
                ADD_FAILURE() << "no failure for " << c.answer;
            } catch (const PlatformException& error) {
                EXPECT_STREQ(error.what(), c.error);
            }
            continue;
        }
        EXPECT_EQ(awaitTask(stand.proxy->startProxy(7890, {"localhost", "*.lan"})), c.expected) << c.answer;
        const auto calls = stand.logged();
        ASSERT_EQ(calls.size(), 1u);
        // The whole JSON object is compared, so a renamed, missing or extra argument fails as well
        // as a wrong value.
        EXPECT_EQ(calls[0],
            (nlohmann::json {{"piece", "proxy"}, {"method", "StartProxy"}, {"port", 7890},
                {"bypassDomain", {"localhost", "*.lan"}}}));
    }
}

TEST(SystemProxyPlugin, ALateAnswerArrivesThroughTheEventLoop)
{
    StandInFixture stand;
    stand.writeControl({{"StopProxy", {{"answer", true}, {"delayMs", 30}}}});
    // The task is held instead of awaited at once, so its state can be looked at while the 30 ms
    // delay is still running and no event has been processed.
    auto stopping = stand.proxy->stopProxy();
    EXPECT_FALSE(stopping.isReady());
    EXPECT_EQ(awaitTask(std::move(stopping)), true);
}

TEST(SystemProxyPlugin, WithoutANativeHandlerEveryCallFails)
{
    // Nothing registers a handler on this messenger, unlike in the fixture. The failure must
    // therefore come from the call itself, as its own exception type and not as a
    // PlatformException.
    QzMessenger* pluginSide = QzMessengerCreate();
    proxy_plugin::Proxy proxy(QzMessengerPeer(pluginSide), QStringLiteral("/nonexistent/mark"));
    try {
        awaitTask(proxy.stopProxy());
        ADD_FAILURE() << "no failure";
    } catch (const MissingPluginException& error) {
        EXPECT_STREQ(error.what(),
            "MissingPluginException(No implementation found for method StopProxy on channel proxy)");
    }
    QzMessengerDestroy(pluginSide);
}

// One mark is followed through the whole test: set by a start that throws, kept through three
// stops without a true answer, and removed by the fourth.
TEST(SystemProxyPlugin, MarksThePortBeforeStartingAndDropsItOnlyOnAConfirmedStop)
{
    StandInFixture stand;
    stand.writeControl({{"StartProxy", {{"answer", "error"}}}});
    EXPECT_THROW(awaitTask(stand.proxy->startProxy(7891, {})), PlatformException);
    EXPECT_EQ(stand.proxy->markedPort(), 7891) << "a failed start may still have set the proxy";

    // Of the three answers only "error" makes the call throw. The catch swallows that, so the same
    // check of the mark runs after false, null and failure alike.
    for (const nlohmann::json& unconfirmed :
        {nlohmann::json(false), nlohmann::json(nullptr), nlohmann::json("error")}) {
        stand.writeControl({{"StopProxy", {{"answer", unconfirmed}}}});
        try {
            awaitTask(stand.proxy->stopProxy());
        } catch (const PlatformException&) { }
        EXPECT_EQ(stand.proxy->markedPort(), 7891) << unconfirmed;
    }

    stand.writeControl({});
    EXPECT_EQ(awaitTask(stand.proxy->stopProxy()), true);
    // The file and the port read from it are checked apart: the mark has to be gone from disk, and
    // its absence has to read as no port, not as zero.
    EXPECT_FALSE(QFileInfo::exists(stand.markPath()));
    EXPECT_EQ(stand.proxy->markedPort(), std::nullopt);
}

TEST(SystemProxyPlugin, TheStandInKeepsTheSystemProxyItWasToldToSet)
{
    StandInFixture stand;
    EXPECT_EQ(awaitTask(stand.proxy->startProxy(7892, {"a.lan"})), true);
    EXPECT_EQ(stand.systemProxy(), (shell::StandInSystemProxy {true, "127.0.0.1:7892", {"a.lan"}}));

    stand.writeControl({{"StopProxy", {{"answer", false}}}});
    EXPECT_EQ(awaitTask(stand.proxy->stopProxy()), false);
    EXPECT_TRUE(stand.systemProxy()->enabled) << "a refused stop changes nothing";

    // Without this the refusal ordered above would still hold and the proxy would stay enabled.
    stand.writeControl({});
    awaitTask(stand.proxy->stopProxy());
    EXPECT_EQ(stand.systemProxy(), shell::StandInSystemProxy {});
}

TEST(SystemProxySetting, PointsAtThisAppOnlyWhenEveryEntryIsTheLoopbackAtThePort)
{
    struct Case {
        const char* server;
        bool expected;
    };
    const Case cases[] = {
        {"127.0.0.1:7890", true},
        {"localhost:7890", true},
        {"LOCALHOST:7890", true},
        {"http=127.0.0.1:7890;https=127.0.0.1:7890", true},
        {"http://127.0.0.1:7890", true},
        {"127.0.0.1:7891", false},
        {"http=127.0.0.1:7890;https=10.0.0.2:7890", false},
        {"10.0.0.2:7890", false},
        {"127.0.0.1", false},
        {"", false},
        {"127.0.0.1:78x0", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pointsAtLocalPort(QString::fromLatin1(c.server), 7890), c.expected) << c.server;
}

TEST(SystemProxySetting, ReadsTheUsersInternetSettings)
{
    MemoryUserRegistry registry;
    RegistrySystemProxyReader reader(registry);
    // Values that are absent read as a disabled proxy, not as an error. The same reader sees the
    // values written further down, so it must go to the registry on each call and keep nothing
    // from this one.
    EXPECT_EQ(reader.current(), (SystemProxySetting {false, {}}));

    const QString key = QString::fromLatin1(RegistrySystemProxyReader::kInternetSettingsKey);
    registry.setDword(key, QStringLiteral("ProxyEnable"), 1);
    registry.setString(key, QStringLiteral("ProxyServer"), QStringLiteral("127.0.0.1:7890"));
    EXPECT_EQ(reader.current(), (SystemProxySetting {true, QStringLiteral("127.0.0.1:7890")}));
}

} // namespace
} // namespace quenzit::test
