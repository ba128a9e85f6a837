/*
 * Tests the configuration download and the choice of the API address that follows it. A fetch
 * walks the configuration addresses in order until one gives a usable document, then probes that
 * document's domains together and takes one that answers, or the first if none does. The getters
 * read the document held at that moment, and a failed fetch leaves it in place. The first fixture
 * scripts the HTTP answers and moves time by hand, so costs and log lines can be compared exactly;
 * the second uses real loopback servers to show how overlapping probes behave.
 */
#include "accel/config/app_config_service.h"
#include "accel/config/direct_http_client.h"
#include "accel/security/ecc_cipher.h"
#include "common/time/fake_timer_source.h"

#include "await_task.h"
#include "config_test_support.h"
#include "local_http_server.h"
#include "payload_sealer.h"

#include <QTcpServer>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

namespace quenzit {
namespace {

using namespace std::chrono_literals;
using test::base64Of;
using test::LocalHttpServer;
using test::PayloadSealer;
using test::processEventsUntil;
using test::RecordingLines;
using test::ScriptedHttpClient;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testkit::awaitTask;

using Entry = ScriptedHttpClient::Entry;

// A scripted answer takes no fake time, which is why the expected log lines show cost=0ms for it.
Entry answer(std::string body, int status = 200)
{
    Entry entry;
    entry.status = status;
    entry.body = std::move(body);
    return entry;
}

// An answer that does not come by itself, so the service's own time limit has to end the attempt.
Entry held()
{
    Entry entry;
    entry.hold = true;
    return entry;
}

LocalHttpServer::Reply reply(int status, QByteArray body = {})
{
    LocalHttpServer::Reply result;
    result.status = status;
    result.body = std::move(body);
    return result;
}

// The address list is empty and is filled in by each test. One vendor address ends in a slash and
// the other does not, so the support chat test covers both ways of joining a path.
const AppConfigService::Settings kVendors {{}, "https://chat.example/", "https://crisp.example"};

// A service over a scripted client and hand-driven time.
class AppConfigServiceTest : public ::testing::Test {
protected:
    // Lets held answers end, so no request outlives the test.
    void TearDown() override { timers_.advance(std::chrono::hours(2)); }

    // Each call replaces the service made before, so a reference returned earlier must not be used
    // afterwards.
    AppConfigService& service(std::vector<std::string> urls)
    {
        AppConfigService::Settings settings = kVendors;
        settings.configUrls = std::move(urls);
        service_ = std::make_unique<AppConfigService>(client_, cipher_, log_, settings, clock_, timers_);
        return *service_;
    }

    // A service holding the given document.
    AppConfigService& loaded(const std::string& document)
    {
        // Domains named by the document have no script of their own unless a test adds one. Their
        // probes are then refused, and the first domain becomes the API address.
        client_.script["https://cfg.example/config.json"] = answer(document);
        auto& loadedService = service({"https://cfg.example/config.json"});
        EXPECT_TRUE(awaitTask(loadedService.fetchConfig()).has_value());
        return loadedService;
    }

    // The order matters: the timers run on the clock, the client on the timers, and the cipher
    // takes its key from the sealer. The service uses these members, so it comes last and is
    // destroyed first.
    FakeClock clock_;
    FakeTimerSource timers_ {clock_};
    ScriptedHttpClient client_ {timers_};
    PayloadSealer sealer_;
    EccCipher cipher_ {sealer_.privateKeyBase64()};
    RecordingLines log_;
    std::unique_ptr<AppConfigService> service_;
};

TEST_F(AppConfigServiceTest, TriesEachAddressInTurnThenProbesTheDomains)
{
    const std::string document = R"({"domain":["https://d1.example","https://d2.example/"],
        "userAgents":[{"label":"A","value":"x"},{"label":"B","value":"y"}]})";
    // The first address has no entry and is refused, the second answers without content, the third
    // hangs, and the fourth gives a sealed document with white space around it. Of the two domains
    // just the second has an entry, so it must win although it is listed later.
    client_.script = {
        {"https://u2.example/c.json", answer("", 204)},
        {"https://u3.example/c.json", held()},
        {"https://u4.example/c.json", answer("\n " + sealer_.seal(document) + "\r\n")},
        {"https://d2.example/guest/comm/config", answer("{}")},
    };
    auto& config = service({"https://u1.example/c.json", "https://u2.example/c.json",
        "https://u3.example/c.json", "https://u4.example/c.json"});

    // Started but not awaited yet: the fetch hangs on the third address until the test moves the
    // clock.
    auto fetching = config.fetchConfig();
    timers_.advance(AppConfigService::kFetchTimeLimit);
    const auto result = awaitTask(std::move(fetching));

    ASSERT_TRUE(result.has_value());
    EXPECT_THAT(result->domain, ElementsAre("https://d1.example", "https://d2.example/"));
    EXPECT_EQ(config.config(), result);
    // The address is kept as written, slash included, yet the probe went to a path with a single
    // slash, the one scripted above.
    EXPECT_EQ(config.apiBaseUrl(), "https://d2.example/");
    // The whole list is compared, so the order of the steps counts too. The third attempt costs
    // 10000 ms, the full time limit; the others end without the clock moving.
    EXPECT_THAT(log_.lines,
        ElementsAre("INFO OSS: fetch config start count=4",
            "INFO OSS: fetch start index=1/4 url=https://u1.example/c.json",
            "WARNING OSS: fetch failed index=1/4 url=https://u1.example/c.json cost=0ms "
            "error=Connection refused",
            "INFO OSS: fetch start index=2/4 url=https://u2.example/c.json",
            "WARNING OSS: fetch invalid response index=2/4 status=204 cost=0ms",
            "INFO OSS: fetch start index=3/4 url=https://u3.example/c.json",
            "WARNING OSS: fetch failed index=3/4 url=https://u3.example/c.json cost=10000ms "
            "error=no answer within 10000 ms",
            "INFO OSS: fetch start index=4/4 url=https://u4.example/c.json",
            "INFO OSS: fetch success index=4/4 status=200 cost=0ms",
            "INFO OSS: [AppConfigService] UA配置: list=[A:x, B:y], defaultLabel=A, defaultValue=x",
            "INFO Domain: race start count=2",
            "WARNING Domain: check failed index=1/2 domain=https://d1.example cost=0ms "
            "error=Connection refused",
            "INFO Domain: check success index=2/2 domain=https://d2.example/ status=200 cost=0ms",
            "INFO Domain: selected domain=https://d2.example/"));
}

TEST_F(AppConfigServiceTest, AFailedDownloadKeepsTheHeldConfiguration)
{
    auto& config = loaded(R"({"notes":"first","domain":["https://only.example"]})");
    EXPECT_EQ(config.apiBaseUrl(), "https://only.example");
    EXPECT_TRUE(log_.contains("WARNING Domain: all failed fallback=https://only.example"));

    // Clears the lines of the first fetch so that the list below holds the second one alone.
    log_.lines.clear();
    // A 200 with an empty body passes the status check and fails later, when the cipher finds the
    // text too short.
    client_.script["https://cfg.example/config.json"] = answer("");
    EXPECT_FALSE(awaitTask(config.fetchConfig()).has_value());
    EXPECT_EQ(config.config()->notes, "first");
    EXPECT_THAT(log_.lines,
        ElementsAre("INFO OSS: fetch config start count=1",
            "INFO OSS: fetch start index=1/1 url=https://cfg.example/config.json",
            "WARNING OSS: fetch failed index=1/1 url=https://cfg.example/config.json cost=0ms "
            "error="
                + std::string(EccCipher::kTooShortText),
            "ERROR OSS: all config urls failed"));

    // A field of the wrong type spoils the whole document: it is refused, not taken over with that
    // field left out.
    client_.script["https://cfg.example/config.json"] = answer(R"({"notes": 5})");
    EXPECT_FALSE(awaitTask(config.fetchConfig()).has_value());
    EXPECT_EQ(config.config()->notes, "first");
}

TEST_F(AppConfigServiceTest, AWrapperThatCannotBeOpenedCountsOnlyWithADomainOfItsOwn)
{
    const std::string first = "https://u1.example/c.json";
    const std::string second = "https://u2.example/c.json";
    client_.script[first] = answer(R"({"notes":"held","domain":["https://held.example"]})");
    auto& config = service({first, second});
    ASSERT_TRUE(awaitTask(config.fetchConfig()).has_value());

    // Without a domain of its own the wrapper is a failed attempt: the next address is tried and,
    // when that fails too, the held configuration stays.
    const std::string bare = base64Of(R"({"notes":"bare","domain":[" "],"encrypted":"not-a-payload"})");
    client_.script[first] = answer(bare);
    client_.script[second] = answer(bare);
    log_.lines.clear();
    EXPECT_FALSE(awaitTask(config.fetchConfig()).has_value());
    EXPECT_EQ(config.config()->notes, "held");
    EXPECT_EQ(config.apiBaseUrl(), "https://held.example");
    for (const char* index : {"1/2", "2/2"})
        EXPECT_TRUE(std::any_of(log_.lines.begin(), log_.lines.end(), [&](const std::string& line) {
            // The line is matched in two pieces because the address and the cost stand between
            // them, and the detail after the last colon is left open.
            return line.starts_with(std::string("WARNING OSS: fetch failed index=") + index)
                && line.find("error=encrypted field decrypt failed and the document names no domain: ")
                != std::string::npos;
        })) << index;
    EXPECT_TRUE(log_.contains("ERROR OSS: all config urls failed"));

    // The first address still gives the unusable wrapper, so this success also shows that the
    // fetch moves on to the second.
    client_.script[second] = answer(R"({"notes":"next","domain":["https://next.example"]})");
    const auto next = awaitTask(config.fetchConfig());
    ASSERT_TRUE(next.has_value());
    EXPECT_EQ(next->notes, "next");

    // With a domain of its own the wrapper stands for the document.
    client_.script[first]
        = answer(base64Of(R"({"notes":"own","domain":["https://own.example"],"encrypted":"not-a-payload"})"));
    // The first address is now good enough, so the result is "own" and not the "next" which the
    // second would still give.
    const auto own = awaitTask(config.fetchConfig());
    ASSERT_TRUE(own.has_value());
    EXPECT_EQ(config.config()->notes, "own");
    EXPECT_EQ(config.apiBaseUrl(), "https://own.example");
}

TEST_F(AppConfigServiceTest, WithoutAConfigurationTheGettersAreEmpty)
{
    auto& config = service({});
    EXPECT_FALSE(awaitTask(config.fetchConfig()).has_value());
    EXPECT_THAT(
        log_.lines, ElementsAre("INFO OSS: fetch config start count=0", "ERROR OSS: all config urls failed"));
    EXPECT_EQ(config.apiBaseUrl(), "");
    // Without a document there is no result at all, which differs from a result saying that no
    // update exists.
    EXPECT_FALSE(config.checkForUpdate("1.0.0").has_value());
    EXPECT_TRUE(config.userAgents().empty());
    EXPECT_EQ(config.defaultUserAgent(), std::nullopt);
    EXPECT_EQ(config.getUserAgentLabel(std::nullopt), std::nullopt);
    // A user agent that is not in the list is its own label, even when there is no list.
    EXPECT_EQ(config.getUserAgentLabel("ua/1"), "ua/1");
    EXPECT_FALSE(config.hasCustomerService());
    EXPECT_EQ(config.latencyReductionPct(), std::nullopt);
    EXPECT_EQ(config.minLatencyThresholdMs(), std::nullopt);
}

TEST_F(AppConfigServiceTest, UpdateCheckComparesWithTheLatestAndTheMinimumVersion)
{
    struct Case {
        const char* latest;
        const char* minimum;
        const char* current;
        bool hasUpdate;
        bool force;
    };
    // Parts compare as numbers, so 1.0.10 is newer than 1.0.9 although it sorts lower as text. A
    // leading "v" is ignored and a missing part counts as zero, so 1.2 equals 1.2.0. In the fifth
    // row 1.0.5 is newer than the latest 1.0.0 but below the minimum 1.1.0, and that alone gives a
    // forced update.
    const Case cases[] = {
        {"1.0.10", "", "1.0.9", true, false},
        {"1.2.0", "1.2.0", "1.1.9", true, true},
        {"1.2.0", "1.2.0", "v1.2.0", false, false},
        {"1.2", "", "1.2.0", false, false},
        {"1.0.0", "1.1.0", "1.0.5", true, true},
        {"1.0.0", "", "1.1.0", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.latest) + " " + c.minimum + " " + c.current);
        const Json document {{"version", {{"windows", c.latest}}}, {"minSupportedVersion", c.minimum},
            {"notes", "n"}, {"download", "https://get.example"}};
        const auto result = loaded(document.dump()).checkForUpdate(c.current);
        ASSERT_TRUE(result.has_value());
        // The latest version is handed back as the document writes it, so "1.2" does not become
        // "1.2.0".
        EXPECT_EQ(*result, (UpdateCheckResult {c.hasUpdate, c.force, c.latest, "n", "https://get.example"}));
    }
}

TEST_F(AppConfigServiceTest, UserAgentGetters)
{
    auto& config = loaded(R"({"userAgents":[{"label":" A ","value":"x"},{"label":"B"},"plain",
                                            {"label":"C","value":"y"}]})");
    // Labels are trimmed, and an entry without a value or one that is not an object is dropped
    // without spoiling the rest. The first entry left, A, is the default.
    EXPECT_THAT(config.userAgents(), ElementsAre(UserAgentOption {"A", "x"}, UserAgentOption {"C", "y"}));
    EXPECT_EQ(config.defaultUserAgent(), "x");
    EXPECT_EQ(config.defaultUserAgentLabel(), "A");
    EXPECT_EQ(config.getUserAgentLabel("y"), "C");
    EXPECT_EQ(config.getUserAgentLabel("unknown/2"), "unknown/2");
    EXPECT_EQ(config.getUserAgentLabel(std::nullopt), "A");
}

TEST_F(AppConfigServiceTest, SupportChatAddressFollowsTheVendor)
{
    struct Case {
        const char* type;
        const char* token;
        bool has;
        std::optional<std::string> url;
    };
    // The vendor name matches in any letter case, and the token is percent-encoded: a raw "&" in
    // "a&b=c" would start a second query parameter. A vendor without a known address still counts
    // as having support, but gives no URL; an empty type or token means no support.
    const Case cases[] = {
        {"Crisp", "site-1", true, "https://crisp.example/chat/embed/?website_id=site-1"},
        {"chatwoot", "tok", true, "https://chat.example/widget?website_token=tok"},
        {"CHATWOOT", "a&b=c", true, "https://chat.example/widget?website_token=a%26b%3Dc"},
        {"zendesk", "tok", true, std::nullopt},
        {"crisp", "", false, std::nullopt},
        {"", "tok", false, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + "/" + c.token);
        const Json document {{"customerServiceType", c.type}, {"customerServiceToken", c.token}};
        const auto& config = loaded(document.dump());
        EXPECT_EQ(config.hasCustomerService(), c.has);
        EXPECT_EQ(config.customerServiceUrl(), c.url);
    }
}

TEST_F(AppConfigServiceTest, LatencySettingsAcceptOnlyIntegersInRange)
{
    struct Case {
        Json value;
        std::optional<int> pct;
        std::optional<std::int64_t> threshold;
    };
    // The same value goes into both settings, so a row shows where their ranges part: 101 is too
    // much for a percentage but fine as a threshold. Text is trimmed and read as a decimal
    // integer, so " 30 " passes and "0x10" does not, and 30.5 is refused, not rounded.
    const Case cases[] = {
        {30, 30, 30},
        {" 30 ", 30, 30},
        {0, 0, 0},
        {100, 100, 100},
        {101, std::nullopt, 101},
        {-1, std::nullopt, std::nullopt},
        {30.5, std::nullopt, std::nullopt},
        {"abc", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"0x10", std::nullopt, std::nullopt},
        {nullptr, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.dump());
        const Json document {{"latencyReductionPct", c.value}, {"minLatencyThresholdMs", c.value}};
        const auto& config = loaded(document.dump());
        EXPECT_EQ(config.latencyReductionPct(), c.pct);
        EXPECT_EQ(config.minLatencyThresholdMs(), c.threshold);
    }
}

// The address probe against real loopback servers.
class DomainRaceTest : public ::testing::Test {
protected:
    // Held probes are let go and awaited here, because a request still running would outlive the
    // servers and the client it uses.
    void TearDown() override
    {
        for (auto* server : {&a_, &b_})
            server->release();
        EXPECT_TRUE(processEventsUntil([this] { return counting_.running() == 0; }));
    }

    // The caller picks the timers: the Qt ones for real waiting, or fake ones to make a time limit
    // expire by hand. The document is served as plain JSON, and the vendor addresses stay empty
    // since these tests do not use them.
    AppConfigService& serviceFor(const std::vector<std::string>& domains, TimerSource& timers)
    {
        configServer_.setReply(reply(200, QByteArray::fromStdString(Json {{"domain", domains}}.dump())));
        AppConfigService::Settings settings {
            {configServer_.url("/config.json").toString().toStdString()}, {}, {}};
        // Costs in the log come from this clock, which stands still unless a test moves it, even
        // when the Qt timers run.
        service_ = std::make_unique<AppConfigService>(counting_, cipher_, log_, settings, clock_, timers);
        return *service_;
    }

    static std::string baseOf(const LocalHttpServer& server)
    {
        return server.url("").toString().toStdString();
    }

    static std::string closedPortAddress()
    {
        // Port 0 lets the system pick a free port. Closing the listener at once leaves an address
        // that refuses connections.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        const auto port = probe.serverPort();
        probe.close();
        return "http://127.0.0.1:" + std::to_string(port);
    }

    // The counting client wraps the direct one and so follows it; the service, which uses both the
    // client and the cipher, is declared last and goes first.
    LocalHttpServer configServer_;
    LocalHttpServer a_;
    LocalHttpServer b_;
    DirectHttpClient direct_;
    test::CountingHttpClient counting_ {direct_};
    PayloadSealer sealer_;
    EccCipher cipher_ {sealer_.privateKeyBase64()};
    RecordingLines log_;
    FakeClock clock_;
    std::unique_ptr<AppConfigService> service_;
};

TEST_F(DomainRaceTest, TheAddressThatAnswersWins)
{
    // An answer with an error status is no success: the probe of A fails although the server was
    // reached.
    a_.setReply(reply(500));
    auto& config = serviceFor({baseOf(a_), baseOf(b_) + "/"}, qtTimerSource());
    ASSERT_TRUE(awaitTask(config.fetchConfig()).has_value());
    EXPECT_EQ(config.apiBaseUrl(), baseOf(b_) + "/");
    // The trailing slash of the domain does not double in the request path.
    ASSERT_EQ(b_.requests().size(), 1);
    EXPECT_EQ(b_.requests()[0].path, "/guest/comm/config");
    EXPECT_EQ(a_.requests()[0].path, "/guest/comm/config");
}

TEST_F(DomainRaceTest, TheFirstAddressIsUsedWhenNoneAnswers)
{
    // The two probes fail in different ways, one refused and one with status 500. The fallback
    // goes by place in the list, not by which server could be reached.
    a_.setReply(reply(500));
    const std::string closed = closedPortAddress();
    auto& config = serviceFor({closed, baseOf(a_)}, qtTimerSource());
    ASSERT_TRUE(awaitTask(config.fetchConfig()).has_value());
    EXPECT_EQ(config.apiBaseUrl(), closed);
    EXPECT_TRUE(log_.contains("WARNING Domain: all failed fallback=" + closed));
}

TEST_F(DomainRaceTest, AFastAnswerDoesNotWaitForASlowOne)
{
    // A takes the request but sends nothing, so the fetch can finish just by not waiting for it.
    a_.hold();
    auto& config = serviceFor({baseOf(a_), baseOf(b_)}, qtTimerSource());
    ASSERT_TRUE(awaitTask(config.fetchConfig()).has_value());
    EXPECT_EQ(config.apiBaseUrl(), baseOf(b_));
    // A had its request before the choice fell on B, so the probes overlap and do not run one
    // after another.
    ASSERT_EQ(a_.requests().size(), 1);

    // The slow address answers later; the choice stands.
    a_.release();
    const std::string late = "INFO Domain: check success index=1/2 domain=" + baseOf(a_);
    // Waiting for the line of the late success matters: without it the last check could run before
    // A's answer arrived and would prove nothing.
    EXPECT_TRUE(processEventsUntil([&] {
        return std::any_of(
            log_.lines.begin(), log_.lines.end(), [&](const auto& line) { return line.starts_with(late); });
    }));
    EXPECT_EQ(config.apiBaseUrl(), baseOf(b_));
}

TEST_F(DomainRaceTest, AProbeGivesUpAfterItsTimeLimit)
{
    // Built on the fixture's clock, so moving these timers also moves the time that the logged
    // cost is measured with.
    FakeTimerSource timers(clock_);
    a_.hold();
    b_.setReply(reply(503));
    auto& config = serviceFor({baseOf(a_), baseOf(b_)}, timers);
    // Left unawaited because A stays silent until the clock is moved below.
    auto fetching = config.fetchConfig();
    // The download itself is bounded by the fake timers too: let it and B's failure arrive first.
    ASSERT_TRUE(processEventsUntil([&] { return log_.lines.size() >= 6 && a_.requests().size() == 1; }));
    // Must come after A's probe has begun: a limit that starts after this jump would not run out,
    // and the fetch would keep waiting for A.
    timers.advance(DomainRace::kProbeTimeLimit);
    ASSERT_TRUE(awaitTask(std::move(fetching)).has_value());
    // Neither address has succeeded, so the first in the list is used, even though it is the one
    // that timed out.
    EXPECT_EQ(config.apiBaseUrl(), baseOf(a_));
    EXPECT_TRUE(log_.contains("WARNING Domain: check failed index=1/2 domain=" + baseOf(a_)
        + " cost=5000ms error=no answer within 5000 ms"));
}

} // namespace
} // namespace quenzit
