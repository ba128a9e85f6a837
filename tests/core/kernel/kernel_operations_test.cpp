// Every kernel operation: what it sends, what it makes of the stand-in's replies, and what it
// gives when no reply comes.
#include "l10n/app_localizations.h"
#include "stand_in_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sstream>

namespace quenzit::test {
namespace {

using namespace std::chrono_literals;

// Awaits the task and turns its value into text with the given function, so that operations with
// different result types fit one table of strings. A std::exception becomes "error: " plus its
// message and can be compared like a value. Both parameters are taken by value because the
// coroutine may still be suspended after the caller's expression has ended.
template <typename T, typename Describe> QCoro::Task<std::string> describe(QCoro::Task<T> task, Describe text)
{
    try {
        T value = co_await std::move(task);
        co_return text(value);
    } catch (const std::exception& error) {
        co_return std::string("error: ") + error.what();
    }
}

// Nothing is caught here, so an exception is not turned into text but passes on to whoever awaits
// this task.
QCoro::Task<std::string> describeVoid(QCoro::Task<> task)
{
    co_await std::move(task);
    co_return std::string("done");
}

// Used after calls whose result is not awaited. It completes without waiting, so its text only
// shows that the row ran; the real check is the request the kernel receives.
QCoro::Task<std::string> describeStarted()
{
    co_return std::string("started");
}

// The quotes make an empty string visible as "" and keep it apart from the bare words that other
// rows give, such as no reply.
std::string text(const std::string& value)
{
    return "\"" + value + "\"";
}
// Keeps two outcomes apart: an absent value gives no reply, while an empty string, which
// setupConfig gives on success, appears as a pair of quotes.
std::string reply(const std::optional<std::string>& value)
{
    return value ? text(*value) : "no reply";
}
std::string flag(bool value)
{
    return value ? "true" : "false";
}
std::string traffic(const Traffic& value)
{
    return toJson(value).dump();
}

// QFile does not create folders, so the parent path is made first. The file closes when it goes
// out of scope, so the bytes are written out before the kernel is asked to read them. A failed
// ASSERT_TRUE leaves only this function, not the calling test.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// A file that cannot be opened reads as empty, so compare with known content rather than testing
// for emptiness.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The tests rely on these details: port 7890, exactly one provider, two rules in this order, and
// "HK 01" as the first member of the Proxy group, so that selecting "JP 01" is not just taking the
// first entry.
const char* kProfile = R"(mixed-port: 7890
proxies:
  - {name: "HK 01", type: ss, server: hk.example.com, port: 443}
  - {name: "JP 01", type: vmess, server: jp.example.com, port: 443}
proxy-groups:
  - {name: Proxy, type: select, proxies: ["HK 01", "JP 01"]}
  - {name: Auto, type: url-test, proxies: ["JP 01", "HK 01"], url: "http://test/204"}
proxy-providers:
  airport: {type: http, url: "http://example.com/sub", path: ./airport.yaml}
rules:
  - DOMAIN-SUFFIX,example.com,Proxy
  - MATCH,DIRECT
)";

class KernelOperations : public StandInKernel {
protected:
    // One operation with its expected request and its expected result. The call is wrapped in a
    // function, so building the table sends nothing until a test invokes run.
    struct Row {
        const char* method;
        std::function<QCoro::Task<std::string>()> run;
        // Compared as JSON: nullptr means null, a bool stays a bool, and arguments that were
        // dumped are expected as one string holding JSON text, not as an object.
        Json data; // the "data" the kernel must receive
        std::string ifNull; // what the operation gives when no reply comes
    };

    std::vector<Row> rows()
    {
        // The lambdas run after this function has returned. Capturing c by reference still reaches
        // the controller itself, whereas update and setup are locals and have to be captured by
        // copy.
        CoreController& c = *controller;
        const std::string home = paths->homeDirPath().toStdString();
        UpdateParams update;
        update.mixedPort = 7890;
        update.mode = Mode::global;
        update.externalController = ExternalControllerStatus::open;
        SetupParams setup {OrderedTextMap {{"Proxy", "JP 01"}}, "http://test/204"};
        // Row order matters, because the test compares the request at index i with row i.
        return {
            {"initClash", [&c] { return describe(c.init(10), flag); },
                Json {{"home-dir", home}, {"version", 10}}.dump(), "false"},
            {"getIsInit", [&c] { return describe(c.isInit(), flag); }, nullptr, "false"},
            {"validateConfig", [&c, this] { return describe(c.validateConfig(path("a.yaml")), text); },
                path("a.yaml").toStdString(), text(AppLocalizations().coreNoAnswer().toStdString())},
            {"updateConfig", [&c, update] { return describe(c.updateConfig(update), reply); },
                toJson(update).dump(), "no reply"},
            {"getConfig", [&c] { return describe(c.getConfig(42), [](const Json& v) { return v.dump(); }); },
                paths->getProfilePath(42).toStdString(),
                "error: " + AppLocalizations().coreNoAnswer().toStdString()},
            {"getProxies",
                [&c] {
                    // Joins the proxies object and the length of the "all" list, so a missing
                    // reply, which leaves both empty, reads {} followed by 0.
                    return describe(c.getProxies(),
                        [](const ProxiesData& v) { return v.proxies.dump() + std::to_string(v.all.size()); });
                },
                nullptr, "{}0"},
            {"changeProxy",
                [&c] {
                    // Without a reply this gives the same empty text as a successful change, so
                    // the caller cannot tell the two apart.
                    return describe(c.changeProxy({"Proxy", "JP 01"}), text);
                },
                Json {{"group-name", "Proxy"}, {"proxy-name", "JP 01"}}.dump(), text("")},
            {"getTraffic", [&c] { return describe(c.getTraffic(true), traffic); }, true,
                R"({"up":0,"down":0})"},
            {"getTotalTraffic", [&c] { return describe(c.getTotalTraffic(false), traffic); }, false,
                R"({"up":0,"down":0})"},
            {"resetTraffic",
                [&c] {
                    c.resetTraffic();
                    return describeStarted();
                },
                nullptr, "started"},
            {"asyncTestDelay",
                [&c] {
                    // The call passes only the URL and the proxy name, so the timeout of 5000 in
                    // the expected data is added by the controller. With no reply the delay still
                    // carries both names, with -1 as its value.
                    return describe(c.getDelay("http://test/204", "HK 01"),
                        [](const Delay& d) { return toJson(d).dump(); });
                },
                Json {{"proxy-name", "HK 01"}, {"timeout", 5000}, {"test-url", "http://test/204"}}.dump(),
                R"({"name":"HK 01","url":"http://test/204","value":-1})"},
            {"getConnections",
                [&c] {
                    return describe(c.getConnections(), [](const std::vector<TrackerInfo>& v) {
                        return std::to_string(v.size()) + " connections";
                    });
                },
                nullptr, "0 connections"},
            {"closeConnections", [&c] { return describeVoid(c.closeConnections()); }, nullptr, "done"},
            {"resetConnections", [&c] { return describeVoid(c.resetConnections()); }, nullptr, "done"},
            {"closeConnection", [&c] { return describeVoid(c.closeConnection("c1")); }, "c1", "done"},
            {"getExternalProviders",
                [&c] {
                    return describe(c.getExternalProviders(), [](const std::vector<ExternalProvider>& v) {
                        return std::to_string(v.size()) + " providers";
                    });
                },
                nullptr, "0 providers"},
            {"getExternalProvider",
                [&c] {
                    return describe(
                        c.getExternalProvider("airport"), [](const std::optional<ExternalProvider>& p) {
                            // An absent provider needs its own word here, because reading the name
                            // of an empty optional is not allowed.
                            return p ? p->name : std::string("none");
                        });
                },
                "airport", "none"},
            {"updateGeoData",
                [&c] {
                    return describe(c.updateGeoData({"MMDB", "GEOIP.metadb"}), text);
                },
                Json {{"geo-type", "MMDB"}, {"geo-name", "GEOIP.metadb"}}.dump(), text("")},
            // No answer is a failure, not the empty text of success.
            {"updateExternalProvider", [&c] { return describe(c.updateExternalProvider("airport"), text); },
                "airport", text(AppLocalizations().coreNoAnswer().toStdString())},
            {"sideLoadExternalProvider",
                [&c] { return describe(c.sideLoadExternalProvider("proxies: []", "airport"), text); },
                Json {{"providerName", "airport"}, {"data", "proxies: []"}}.dump(),
                text(AppLocalizations().coreNoAnswer().toStdString())},
            {"startLog",
                [&c] {
                    c.startLog();
                    return describeStarted();
                },
                nullptr, "started"},
            {"stopLog",
                [&c] {
                    c.stopLog();
                    return describeStarted();
                },
                nullptr, "started"},
            {"startListener", [&c] { return describe(c.startListener(), flag); }, nullptr, "false"},
            {"stopListener", [&c] { return describe(c.stopListener(), flag); }, nullptr, "false"},
            {"crash", [&c] { return describeVoid(c.crash()); }, nullptr, "done"},
            {"setupConfig", [&c, setup] { return describe(c.setupConfig(setup), reply); },
                toJson(setup).dump(), "no reply"},
            {"deleteFile", [&c, this] { return describe(c.deleteFile(path("gone.yaml")), text); },
                path("gone.yaml").toStdString(), text("")},
        };
    }
};

// All operations are left waiting at the same time, then time is moved on by hand so that every
// one of them gives up.
TEST_F(KernelOperations, EachSendsItsDataAndMapsNoReplyToItsNeutralValue)
{
    startService();
    Json silent = Json::object();
    // The silent replies are built from the enum rather than from the table, so a method added
    // later is silent here as well.
    for (ActionMethod method : enumValues<ActionMethod>())
        silent[std::string(enumName(method))] = {{"noReply", true}};
    startKernel({{"methods", silent}});
    ASSERT_TRUE(waitConnected());

    const auto table = rows();
    // Adding or removing a row means changing this number, so the table cannot shrink unnoticed.
    ASSERT_EQ(table.size(), 27u);
    std::vector<std::shared_ptr<Outcome<std::string>>> outcomes;
    for (const auto& row : table)
        outcomes.push_back(start(row.run()));
    // Time may move only after every request has arrived. A wait that began after the jump would
    // not be ended by it.
    ASSERT_TRUE(waitRequests(table.size()));

    const auto received = requests();
    ASSERT_EQ(received.size(), table.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(received[i]["method"], table[i].method);
        EXPECT_EQ(received[i]["data"], table[i].data) << table[i].method;
        // rfind with position 0 tests for a prefix: an id must start with the method name and a
        // hash sign, as in "getProxies#", whatever follows.
        EXPECT_EQ(received[i]["id"].get<std::string>().rfind(std::string(table[i].method) + "#", 0), 0u);
    }

    // Three minutes pass in one step, which has to exceed the longest reply limit among the rows,
    // since each outcome must be done right afterwards.
    timers.advance(180000ms);
    for (std::size_t i = 0; i < table.size(); ++i) {
        // Checked before the value is read, because the optional stays empty while the task is
        // still waiting.
        ASSERT_TRUE(outcomes[i]->done) << table[i].method;
        EXPECT_EQ(*outcomes[i]->value, table[i].ifNull) << table[i].method;
    }
}

// The steps build on each other: init fills the home folder, setupConfig loads the profile, and
// the later queries describe that loaded profile.
TEST_F(KernelOperations, ThePlainRunDecodesWhatTheKernelAnswers)
{
    startService();
    startKernel();
    ASSERT_TRUE(waitConnected());
    // getConfig receives an id and sends the path derived from it, so the profile has to lie at
    // the path for 42.
    writeFile(paths->getProfilePath(42), kProfile);

    EXPECT_TRUE(await(start(controller->init(10))));
    EXPECT_TRUE(await(start(controller->isInit())));
    for (const QString& name : CoreController::geoDataFiles())
        EXPECT_TRUE(QFileInfo::exists(QDir(paths->homeDirPath()).filePath(name))) << name.toStdString();

    const Json config = await(start(controller->getConfig(42)));
    // The list must be handed out under "rules" alone, with no "rule" key beside it.
    EXPECT_FALSE(config.contains("rule"));
    EXPECT_EQ(config["rules"], Json({"DOMAIN-SUFFIX,example.com,Proxy", "MATCH,DIRECT"}));
    EXPECT_EQ(config["mixed-port"], 7890);

    // Empty text means the configuration is valid; other text is the complaint. A good and a bad
    // input both run before the folder check below, so cleanup is covered for success and failure.
    EXPECT_EQ(await(start(controller->validateConfigWithData(kProfile))), "");
    EXPECT_NE(await(start(controller->validateConfigWithData("proxies: 3"))), "");
    EXPECT_TRUE(QDir(path("tmp")).isEmpty()) << "no temporary file is left behind";

    // setupConfig passes only the selections and the test URL, so the configuration itself must
    // already be in this file.
    writeFile(paths->configFilePath(), kProfile);
    bool preloaded = false;
    auto setup = start(controller->setupConfig(
        {OrderedTextMap {{"Proxy", "JP 01"}}, "http://test/204"}, [&] { preloaded = true; }));
    // Checked before the setup is awaited: the callback has to run while the task is being
    // started, before it first suspends.
    EXPECT_TRUE(preloaded) << "runs before any reply";
    EXPECT_EQ(await(setup), std::optional<std::string>(""));

    const ProxiesData proxies = await(start(controller->getProxies()));
    EXPECT_EQ(proxies.all.front(), "GLOBAL");
    // The selection given to setupConfig took effect, although "HK 01" comes first in the group.
    EXPECT_EQ(proxies.proxies["Proxy"]["now"], "JP 01");
    EXPECT_EQ(await(start(controller->changeProxy({"Proxy", "HK 01"}))), "");
    EXPECT_NE(await(start(controller->changeProxy({"Proxy", "Nowhere"}))), "");
    // Covers both changes above: the valid one was applied, and the one naming an unknown proxy
    // left "HK 01" selected.
    EXPECT_EQ(await(start(controller->getProxies())).proxies["Proxy"]["now"], "HK 01");

    const auto providers = await(start(controller->getExternalProviders()));
    ASSERT_EQ(providers.size(), 1u);
    EXPECT_EQ(providers[0].name, "airport");
    EXPECT_EQ(providers[0].vehicleType, "HTTP");
    EXPECT_TRUE(providers[0].subscriptionInfo.has_value());
    EXPECT_EQ(await(start(controller->getExternalProvider("airport")))->name, "airport");
    EXPECT_FALSE(await(start(controller->getExternalProvider("unknown"))).has_value());

    const Delay delay = await(start(controller->getDelay("http://test/204", "HK 01")));
    EXPECT_EQ(delay.name, "HK 01");
    // value_or(0) makes a missing delay fail the check, just as -1 would.
    EXPECT_GT(delay.value.value_or(0), 0);

    EXPECT_TRUE(await(start(controller->startListener())));
    EXPECT_EQ(await(start(controller->getTraffic(false))), Traffic {});
    EXPECT_TRUE(await(start(controller->getConnections())).empty());
    EXPECT_EQ(await(start(controller->deleteFile(paths->configFilePath()))), "");
    EXPECT_FALSE(QFileInfo::exists(paths->configFilePath()));
}

TEST_F(KernelOperations, GetConfigTurnsAnErrorReplyIntoAnErrorAndKeepsRulesAlreadyNamedRules)
{
    struct Case {
        const char* name;
        Json control;
        std::string expected; // the configuration's "rules", or the error
    };
    const Case cases[] = {
        {"code -1", {{"reply", "yaml: line 3: mapping values are not allowed"}, {"code", -1}},
            "error: yaml: line 3: mapping values are not allowed"},
        {"rule renamed", {{"reply", {{"rule", {"MATCH,DIRECT"}}, {"mode", "rule"}}}}, R"(["MATCH,DIRECT"])"},
        {"rules kept", {{"reply", {{"rules", {"MATCH,REJECT"}}}}}, R"(["MATCH,REJECT"])"},
        {"neither", {{"reply", {{"mode", "rule"}}}}, "null"},
    };
    startService();
    for (const auto& c : cases) {
        startKernel({{"methods", {{"getConfig", c.control}}}});
        ASSERT_TRUE(waitConnected()) << c.name;
        // Returning "rule left" makes a case fail when the old key is still there, so copying the
        // list to "rules" without removing "rule" is not enough.
        const std::string got = await(start(describe(controller->getConfig(1), [](const Json& config) {
            return config.contains("rule") ? std::string("rule left") : config["rules"].dump();
        })));
        EXPECT_EQ(got, c.expected) << c.name;
        stopKernel();
        // The next round has to start disconnected; otherwise waitConnected could succeed on the
        // old kernel's connection.
        ASSERT_TRUE(pump([&] { return !service->isConnected(); }));
    }
}

TEST_F(KernelOperations, InitGeoCopiesOnlyMissingFilesAndAFailureSendsNoInitClash)
{
    startService();
    startKernel();
    ASSERT_TRUE(waitConnected());
    // Written before init, with content unlike the shipped file, so that an overwrite would show.
    const QString kept = QDir(paths->homeDirPath()).filePath("GEOIP.dat");
    writeFile(kept, "the user's newer data");

    EXPECT_TRUE(await(start(controller->init(10))));
    EXPECT_EQ(readFile(kept), "the user's newer data");
    QFile asset(":/assets/data/GEOSITE.dat");
    ASSERT_TRUE(asset.open(QIODevice::ReadOnly));
    EXPECT_EQ(readFile(QDir(paths->homeDirPath()).filePath("GEOSITE.dat")), asset.readAll());

    // Without the shipped files the copy fails, and the kernel hears nothing.
    QFile::remove(QDir(paths->homeDirPath()).filePath("ASN.mmdb"));
    // This controller shares the service, the home folder and the log, but its asset folder holds
    // nothing to copy. ASN.mmdb was just removed because with every file present there would be
    // nothing left to copy and no failure.
    CoreController broken(*service, lifecycle, *paths, path("no-assets/"), log.sink());
    const std::size_t before = requests().size();
    auto failed = start(broken.init(10));
    ASSERT_TRUE(pump([&] { return failed->done; }));
    EXPECT_TRUE(failed->error);
    EXPECT_TRUE(log.contains(LogLevel::error, "Failed to initialize geo data: "));
    // That nothing was sent cannot be waited for, so a later request marks the end: a stray
    // initClash would raise the count beyond one more than before.
    auto probe = start(controller->isInit());
    await(probe);
    const auto after = requests();
    ASSERT_EQ(after.size(), before + 1);
    EXPECT_EQ(after.back()["method"], "getIsInit");
}

TEST_F(KernelOperations, KernelEventsReachTheListenerAsRecords)
{
    startService();
    RecordingListener listener;
    // Registered before the kernel starts, so that events sent right after connecting are not
    // missed.
    events->addListener(&listener);
    startKernel({{"events",
        {{{"type", "loaded"}, {"data", "airport"}},
            {{"type", "log"}, {"data", {{"LogLevel", "warning"}, {"Payload", "dns slow"}}}},
            {{"type", "delay"}, {"data", {{"name", "HK 01"}, {"url", "u"}, {"value", 88}}}}}}});
    ASSERT_TRUE(waitConnected());
    ASSERT_TRUE(pump([&] { return listener.calls.size() >= 3; }));
    // Compares order as well as content; the delay record, for example, joins name and value into
    // "HK 01=88".
    EXPECT_EQ(
        listener.calls, (std::vector<std::string> {"loaded:airport", "log:dns slow", "delay:HK 01=88"}));
    // The listener is a local registered by its address, so it is taken off before it goes out of
    // scope.
    events->removeListener(&listener);
}

} // namespace
} // namespace quenzit::test

namespace quenzit::test {
namespace {

TEST_F(KernelOperations, SetupConfigFollowsItsReplySequenceAndNamesAnEmptyFile)
{
    startService();
    // An array scripts successive replies: the first setupConfig waits 400 ms, and the second has
    // no special instruction.
    startKernel({{"methods", {{"setupConfig", Json::array({{{"delayMs", 400}}, Json::object()})}}}});
    ASSERT_TRUE(waitConnected());
    ASSERT_TRUE(await(start(controller->init(10))));
    writeFile(paths->configFilePath(), kProfile);

    const SetupParams params {OrderedTextMap {}, "http://test/204"};
    auto slow = start(controller->setupConfig(params));
    auto quick = start(controller->setupConfig(params));
    // The second request finishes first, so each reply must reach the request it belongs to rather
    // than the oldest one waiting.
    ASSERT_TRUE(pump([&] { return quick->done; }));
    EXPECT_FALSE(slow->done) << "the first request is the slow one";
    EXPECT_EQ(await(slow), std::optional<std::string>(""));

    writeFile(paths->configFilePath(), "");
    const std::optional<std::string> empty = await(start(controller->setupConfig(params)));
    // An empty file is reported as text in the reply, which differs from nullopt, the sign that no
    // reply came.
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->ends_with("is empty")) << *empty;
    EXPECT_FALSE(await(start(controller->getProxies())).proxies.contains("Proxy"))
        << "nothing of the old load stays";
}

} // namespace
} // namespace quenzit::test
