// The kernel channel against a hand-driven pipe server and hand-driven time.
#include "kernel_test_support.h"

#include "core/kernel/core_event_manager.h"
#include "core/kernel/core_service.h"
#include "core/kernel/ipc_core_transport.h"
#include "models/kernel/action.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace quenzit::test {
namespace {

using namespace std::chrono_literals;

class CoreChannel : public ::testing::Test {
protected:
    CoreChannel()
    {
        ensureQtApp();
        service = std::make_unique<CoreService>(
            CoreService::Collaborators {bridge, events, timers, clock, log.sink()}, "test-pipe");
        bridge.ready();
        events.addListener(&listener);
    }

    std::shared_ptr<Outcome<std::optional<ActionResult>>> call(ActionMethod method,
        ReplyKind kind = ReplyKind::any, std::optional<std::chrono::milliseconds> limit = {})
    {
        return start(service->invokeGuarded(method, nullptr, kind, limit));
    }

    std::string lastId() const { return Json::parse(bridge.sent.back())["id"].get<std::string>(); }

    void reply(const Json& message) { bridge.data(QByteArray::fromStdString(message.dump())); }

    FakeClock clock;
    FakeTimerSource timers {clock};
    LogCapture log;
    FakeIpcBridge bridge;
    CoreEventManager events {timers, log.sink()};
    RecordingListener listener;
    std::unique_ptr<CoreService> service;
};

TEST_F(CoreChannel, RequestsCarryTheActionAndAnIdOfMethodTimeAndEightLetters)
{
    bridge.connected();
    auto first = call(ActionMethod::getIsInit);
    auto second = call(ActionMethod::getIsInit);
    ASSERT_EQ(bridge.sent.size(), 2u);

    const Json a = Json::parse(bridge.sent[0]);
    const Json b = Json::parse(bridge.sent[1]);
    std::vector<std::string> keys;
    for (const auto& [key, value] : a.items())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string> {"method", "data", "id"}));
    EXPECT_EQ(a["method"], "getIsInit");
    EXPECT_TRUE(a["data"].is_null());
    const std::string prefix = "getIsInit#" + std::to_string(clock.epochMicroseconds());
    for (const Json& request : {a, b}) {
        const std::string id = request["id"].get<std::string>();
        ASSERT_EQ(id.size(), prefix.size() + 8) << id;
        EXPECT_EQ(id.substr(0, prefix.size()), prefix) << id;
        EXPECT_TRUE(std::all_of(id.end() - 8, id.end(), [](char c) { return c >= 'a' && c <= 'z'; })) << id;
    }
    EXPECT_NE(a["id"], b["id"]) << "same microsecond, still different ids";
}

// The request is written straight into the bytes handed to the pipe server: exactly the text the
// Action record's JSON form gives, whatever the data holds.
TEST_F(CoreChannel, RequestsAreTheActionsJsonText)
{
    bridge.connected();
    struct Case {
        const char* name;
        Json data;
    };
    const Case cases[] = {
        {"no data", nullptr},
        {"record as text", Json {{"path", "C:\\a \"b\"\n"}, {"name", "日本 01 😀"}}.dump()},
        {"control characters", std::string("\x01\t\x7f", 3)},
        {"object", Json {{"b", 1}, {"a", Json::array({1.5, true, nullptr})}}},
        {"number", -42},
    };
    for (const Case& c : cases) {
        start(service->invokeGuarded(ActionMethod::changeProxy, c.data, ReplyKind::any));
        EXPECT_EQ(bridge.sent.back(), toJson(Action {ActionMethod::changeProxy, c.data, lastId()}).dump())
            << c.name;
    }
}

TEST_F(CoreChannel, AKernelThatNeverConnectsYieldsNullAfterTenSecondsAndNothingIsSent)
{
    auto outcome = call(ActionMethod::getProxies);
    timers.advance(9999ms);
    EXPECT_FALSE(outcome->done);
    timers.advance(1ms);
    ASSERT_TRUE(outcome->done);
    EXPECT_FALSE(outcome->value->has_value());
    EXPECT_TRUE(log.contains(LogLevel::error, "Invoke pre getProxies timeout "));
    EXPECT_TRUE(bridge.sent.empty());
    EXPECT_EQ(service->pendingCallCount(), 0u);
}

TEST_F(CoreChannel, ACallWaitingForTheConnectionIsSentWhenTheKernelConnects)
{
    auto outcome = call(ActionMethod::getIsInit, ReplyKind::boolean);
    timers.advance(4000ms);
    bridge.connected();
    ASSERT_EQ(bridge.sent.size(), 1u);
    reply({{"method", "getIsInit"}, {"data", true}, {"id", lastId()}});
    ASSERT_TRUE(outcome->done);
    EXPECT_EQ((*outcome->value)->data, true);
}

TEST_F(CoreChannel, AMissingReplyYieldsNullAtTheCallsLimitAndTheEntryLeaves300msLater)
{
    bridge.connected();
    auto delayTest = call(ActionMethod::asyncTestDelay, ReplyKind::text, 6000ms);
    const std::string delayId = lastId();
    auto plain = call(ActionMethod::getTraffic, ReplyKind::text);

    timers.advance(5999ms);
    EXPECT_FALSE(delayTest->done);
    timers.advance(1ms);
    ASSERT_TRUE(delayTest->done);
    EXPECT_FALSE(delayTest->value->has_value());

    // A reply inside the clean-up window completes nothing the caller sees.
    reply({{"method", "asyncTestDelay"}, {"data", "late"}, {"id", delayId}});
    EXPECT_EQ(service->pendingCallCount(), 2u);
    timers.advance(300ms);
    EXPECT_EQ(service->pendingCallCount(), 1u);

    timers.advance(180000ms - 6300ms - 1ms);
    EXPECT_FALSE(plain->done);
    timers.advance(1ms);
    ASSERT_TRUE(plain->done);
    EXPECT_FALSE(plain->value->has_value());
}

TEST_F(CoreChannel, ShutdownReleasesEveryWaitingCallAtOnce)
{
    bridge.connected();
    std::vector<std::shared_ptr<Outcome<std::optional<ActionResult>>>> calls;
    for (auto method : {ActionMethod::getProxies, ActionMethod::getTraffic, ActionMethod::asyncTestDelay})
        calls.push_back(call(method));
    // Asked once the kernel had gone: it waits for a connection, and goes with the shutdown too,
    // never reaching the kernel that connects next.
    bridge.disconnected();
    calls.push_back(call(ActionMethod::setupConfig));
    const std::size_t sent = bridge.sent.size();
    service->clearCompleter();
    for (const auto& outcome : calls) {
        ASSERT_TRUE(outcome->done);
        EXPECT_FALSE(outcome->value->has_value());
    }
    bridge.connected();
    EXPECT_EQ(bridge.sent.size(), sent);
}

TEST_F(CoreChannel, AReplyOfTheRightKindWithANullCodeIsASuccess)
{
    bridge.connected();
    auto outcome = call(ActionMethod::getIsInit, ReplyKind::boolean);
    reply({{"method", "getIsInit"}, {"data", false}, {"id", lastId()}, {"code", nullptr}});
    ASSERT_TRUE(outcome->done);
    EXPECT_EQ((*outcome->value)->data, false);
    EXPECT_EQ((*outcome->value)->code, ResultType::success);
}

// A reply meant for a call that cannot be read as its answer ends that call at once with null,
// which the caller takes for no answer; waiting out the call's limit held start-up for 180 s.
// Other calls go on waiting.
TEST_F(CoreChannel, AReplyThatCannotBeReadEndsItsCallAtOnceWithNull)
{
    bridge.connected();
    const std::string padding(std::size_t(CoreService::kWorkerDecodeThreshold), 'x');
    struct Case {
        const char* name;
        ActionMethod method;
        ReplyKind kind;
        // The message, given the call's id; built by hand where it is not JSON.
        std::function<QByteArray(const std::string&)> message;
        const char* line;
    };
    const auto json = [](Json message) { return QByteArray::fromStdString(message.dump()); };
    const Case cases[] = {
        {"a text for a Boolean", ActionMethod::getIsInit, ReplyKind::boolean,
            [&](const std::string& id) {
                return json({{"method", "getIsInit"}, {"data", "true"}, {"id", id}});
            },
            "Failed to parse transport data: the reply to getIsInit#"},
        {"a list for an object", ActionMethod::getProxies, ReplyKind::object,
            [&](const std::string& id) {
                return json({{"method", "getProxies"}, {"data", {1, 2}}, {"id", id}});
            },
            "Failed to parse transport data: the reply to getProxies#"},
        {"an object for a text", ActionMethod::getTraffic, ReplyKind::text,
            [&](const std::string& id) {
                return json({{"method", "getTraffic"}, {"data", {{"up", 1}}}, {"id", id}});
            },
            "Failed to parse transport data: the reply to getTraffic#"},
        {"a code that is no result code", ActionMethod::getIsInit, ReplyKind::boolean,
            [&](const std::string& id) {
                return json({{"method", "getIsInit"}, {"data", true}, {"id", id}, {"code", 7}});
            },
            "Failed to parse transport data: "},
        {"an unknown method", ActionMethod::getProxies, ReplyKind::object,
            [&](const std::string& id) {
                return json({{"method", "getProxiez"}, {"data", {}}, {"id", id}});
            },
            "Failed to parse transport data: "},
        {"no JSON, naming the call", ActionMethod::getProxies, ReplyKind::object,
            [](const std::string& id) {
                return QByteArray::fromStdString(
                    R"({"method":"getProxies","data":{"proxies":,"id":")" + id + "\"}");
            },
            "Failed to parse transport data: "},
        {"ill-formed UTF-8, naming the call", ActionMethod::getIsInit, ReplyKind::boolean,
            [](const std::string& id) {
                return QByteArray::fromStdString(
                    std::string(R"({"method":"getIsInit","data":")") + "\xff" + R"(","id":")" + id + "\"}");
            },
            "Transport data stream error: "},
        {"long and no JSON, naming the call", ActionMethod::getProxies, ReplyKind::object,
            [&](const std::string& id) {
                return QByteArray::fromStdString(
                    R"({"method":"getProxies","id":")" + id + R"(","data":{"proxies":)" + padding + "}");
            },
            "Failed to parse transport data: "},
        {"long, of the wrong kind", ActionMethod::getProxies, ReplyKind::object,
            [&](const std::string& id) {
                return json({{"method", "getProxies"}, {"data", padding}, {"id", id}});
            },
            "Failed to parse transport data: the reply to getProxies#"},
        // The parser quotes the rest of an unterminated text, a record's reader the value it
        // refused: the line keeps only the beginning of either.
        {"an unterminated text, naming the call", ActionMethod::getProxies, ReplyKind::object,
            [&](const std::string& id) {
                return QByteArray::fromStdString(R"({"id":")" + id + R"(", ")" + padding.substr(10000));
            },
            "Failed to parse transport data: "},
        {"long, an unterminated text naming the call", ActionMethod::getProxies, ReplyKind::object,
            [&](const std::string& id) {
                return QByteArray::fromStdString(R"({"id":")" + id + R"(", ")" + padding + padding);
            },
            "Failed to parse transport data: "},
        {"long, an unknown method naming the call", ActionMethod::getProxies, ReplyKind::object,
            [&](const std::string& id) {
                return json({{"method", "getProxies" + padding}, {"data", Json::object()}, {"id", id}});
            },
            "Failed to parse transport data: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.lines.clear();
        auto bystander = call(ActionMethod::getTotalTraffic, ReplyKind::text);
        auto outcome = call(c.method, c.kind);
        bridge.data(c.message(lastId()));
        ASSERT_TRUE(pumpUntil([&] { return outcome->done; })) << "the call waited for its limit";
        EXPECT_FALSE(outcome->value->has_value());
        ASSERT_FALSE(log.lines.empty());
        EXPECT_EQ(log.lines[0].first, LogLevel::error);
        EXPECT_EQ(log.lines[0].second.rfind(c.line, 0), 0u) << log.lines[0].second.substr(0, 200);
        for (const auto& [level, line] : log.lines)
            EXPECT_LT(line.size(), 1000u) << "a line as long as the message: " << line.substr(0, 200);
        EXPECT_FALSE(bystander->done) << "only the call the reply names ends";
        service->clearCompleter();
    }
}

TEST_F(CoreChannel, OddFramesGiveTheirLogLineAndNothingElse)
{
    bridge.connected();
    auto waiting = call(ActionMethod::getIsInit, ReplyKind::boolean);
    struct Case {
        const char* name;
        QByteArray frame;
        const char* line; // expected log prefix, or null for none
        LogLevel level;
    };
    const Case cases[] = {
        {"empty frame", QByteArray(), nullptr, LogLevel::info},
        {"empty data frame", QByteArray(1, char(3)), nullptr, LogLevel::info},
        {"white space only", QByteArray(1, char(3)) + " \n\t ",
            "Failed to parse transport data: ", LogLevel::error},
        {"no JSON", QByteArray(1, char(3)) + "{not json",
            "Failed to parse transport data: ", LogLevel::error},
        {"no object", QByteArray(1, char(3)) + "[1,2]", "Failed to parse transport data: ", LogLevel::error},
        {"unknown method", QByteArray(1, char(3)) + R"({"method":"getIsInitt","data":true,"id":"x"})",
            "Failed to parse transport data: ", LogLevel::error},
        {"unknown method on an event",
            QByteArray(1, char(3)) + R"({"method":"nope","data":{"type":"log"},"id":""})",
            "Failed to parse transport data: ", LogLevel::error},
        {"bad code", QByteArray(1, char(3)) + R"({"method":"getIsInit","data":true,"id":"x","code":1})",
            "Failed to parse transport data: ", LogLevel::error},
        {"unknown event type",
            QByteArray(1, char(3)) + R"({"method":"message","data":{"type":"boom"},"id":""})",
            "Failed to parse transport data: ", LogLevel::error},
        {"malformed UTF-8", QByteArray(1, char(3)) + QByteArray("\"\xff\xfe\""),
            "Transport data stream error: ", LogLevel::error},
        // Read from its bytes, not through the stream's decoder: the same fault is named.
        {"malformed UTF-8 inside a message",
            QByteArray(1, char(3)) + R"({"method":"getIsInit","data":")" + "\xff" + R"(","id":"x"})",
            "Transport data stream error: ", LogLevel::error},
        {"cut-off character inside a message",
            QByteArray(1, char(3)) + R"({"method":"getIsInit","data":")" + "\xe2\x82" + R"(","id":"x"})",
            "Transport data stream error: ", LogLevel::error},
        {"error frame", QByteArray(1, char(4)) + "pipe broke", "IPC error: pipe broke", LogLevel::error},
        {"unknown frame type", QByteArray(1, char(9)), "IPC unknown frame type: 9", LogLevel::warning},
        {"second ready", QByteArray(1, char(0)), "IPC Ready", LogLevel::info},
        {"second connected", QByteArray(1, char(1)), "IPC Connected", LogLevel::info},
        // Last: the decoder keeps the partial character for the next payload.
        {"first byte of a character only", QByteArray(1, char(3)) + "\xc3", nullptr, LogLevel::info},
    };
    for (const auto& c : cases) {
        log.lines.clear();
        bridge.frame(c.frame);
        timers.runDue();
        if (c.line) {
            ASSERT_EQ(log.lines.size(), 1u) << c.name;
            EXPECT_EQ(log.lines[0].first, c.level) << c.name;
            EXPECT_EQ(log.lines[0].second.rfind(c.line, 0), 0u) << c.name << ": " << log.lines[0].second;
        } else {
            EXPECT_TRUE(log.lines.empty()) << c.name;
        }
        EXPECT_TRUE(listener.calls.empty()) << c.name;
        EXPECT_FALSE(waiting->done) << c.name;
        EXPECT_TRUE(service->isConnected()) << c.name;
    }
}

// Short messages are read from their bytes unless the stream's decoder holds the start of a
// character from the payload before; either way every character arrives whole.
TEST_F(CoreChannel, ShortMessagesKeepTheirCharactersWhicheverWayTheyAreRead)
{
    bridge.connected();
    const std::string text = "é€😀 日本";
    struct Case {
        const char* name;
        QByteArray before; // a payload sent first
        QByteArray around; // white space around the message
        const char* line; // expected log prefix, or null for a reply that arrives
    };
    const Case cases[] = {
        {"plain", {}, {}, nullptr},
        {"white space around", {}, " \r\n\t", nullptr},
        {"non-ASCII white space around", {}, "\xc2\xa0", nullptr},
        {"half a character before", QByteArray("\xc3"), {}, "Transport data stream error: "},
        {"after the fault", {}, {}, nullptr},
    };
    for (const Case& c : cases) {
        log.lines.clear();
        auto outcome = call(ActionMethod::getTotalTraffic, ReplyKind::text);
        if (!c.before.isEmpty())
            bridge.data(c.before);
        const QByteArray message = QByteArray::fromStdString(
            Json {{"method", "getTotalTraffic"}, {"data", text}, {"id", lastId()}}.dump());
        bridge.data(c.around + message + c.around);
        if (c.line) {
            ASSERT_EQ(log.lines.size(), 1u) << c.name;
            EXPECT_EQ(log.lines[0].second.rfind(c.line, 0), 0u) << c.name << ": " << log.lines[0].second;
            // The broken text still names its call, which ends at once with no answer.
            ASSERT_TRUE(outcome->done) << c.name;
            EXPECT_FALSE(outcome->value->has_value()) << c.name;
            service->clearCompleter();
        } else {
            ASSERT_TRUE(outcome->done) << c.name;
            ASSERT_TRUE(outcome->value->has_value()) << c.name;
            EXPECT_EQ((*outcome->value)->data, text) << c.name;
            EXPECT_TRUE(log.lines.empty()) << c.name;
        }
    }
}

TEST_F(CoreChannel, MessagesFrom51200CharactersAreDecodedOnAWorker)
{
    bridge.connected();
    for (const qsizetype length : {qsizetype(51199), qsizetype(51200)}) {
        auto outcome = call(ActionMethod::getExternalProviders, ReplyKind::text);
        Json message = {{"method", "getExternalProviders"}, {"data", ""}, {"id", lastId()}};
        const std::string base = message.dump();
        // Fill "data" so that the whole message, counted after trimming, has `length` characters.
        message["data"] = std::string(std::size_t(length) - base.size(), 'x');
        const std::string text = message.dump();
        ASSERT_EQ(qsizetype(text.size()), length);
        const auto before = service->decodeCounts();
        bridge.data(QByteArray::fromStdString("  " + text + "\n"));
        const auto after = service->decodeCounts();
        if (length < CoreService::kWorkerDecodeThreshold) {
            EXPECT_EQ(after.inlineDecodes, before.inlineDecodes + 1);
            EXPECT_TRUE(outcome->done) << "decoded at once";
        } else {
            EXPECT_EQ(after.workerDecodes, before.workerDecodes + 1);
            ASSERT_TRUE(pumpUntil([&] { return outcome->done; }));
        }
        ASSERT_TRUE(outcome->value->has_value());
        EXPECT_EQ((*outcome->value)->data.get<std::string>().size(), std::size_t(length) - base.size());
    }
}

// Long messages reach the worker as UTF-8 bytes: their characters, their faults and a character
// left half-way by the payload before are read as the stream's decoder reads them.
TEST_F(CoreChannel, LongMessagesKeepTheirCharactersAndFaultsOnTheWorker)
{
    bridge.connected();
    const std::string padding(std::size_t(CoreService::kWorkerDecodeThreshold), 'x');
    struct Case {
        const char* name;
        QByteArray before; // a payload sent first, through the stream's decoder
        std::string data; // the long message's "data" text, as bytes
        const char* line; // expected log prefix, or null for a reply that arrives
    };
    const Case cases[] = {
        {"characters of two to four bytes", {}, "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80" + padding, nullptr},
        {"ill-formed byte in the text", {}, padding + "\xff", "Transport data stream error: "},
        {"cut-off character in the text", {}, padding + "\xe2\x82", "Transport data stream error: "},
        {"half a character before", QByteArray("\xc3"), padding, "Transport data stream error: "},
        // The decoder was reset after the fault above: the same message now arrives.
        {"after the fault", {}, padding, nullptr},
    };
    for (const auto& c : cases) {
        log.lines.clear();
        auto outcome = call(ActionMethod::getExternalProviders, ReplyKind::text);
        if (!c.before.isEmpty())
            bridge.data(c.before);
        // Built by hand: the JSON writer refuses ill-formed UTF-8.
        const std::string text
            = R"({"method":"getExternalProviders","data":")" + c.data + R"(","id":")" + lastId() + R"("})";
        bridge.data(QByteArray::fromStdString(" " + text + "\n"));
        if (c.line) {
            ASSERT_TRUE(pumpUntil([&] { return !log.lines.empty(); })) << c.name;
            EXPECT_EQ(log.lines[0].second.rfind(c.line, 0), 0u) << c.name << ": " << log.lines[0].second;
            // The message names its call, which ends with null rather than at its limit.
            ASSERT_TRUE(pumpUntil([&] { return outcome->done; })) << c.name;
            EXPECT_FALSE(outcome->value->has_value()) << c.name;
        } else {
            ASSERT_TRUE(pumpUntil([&] { return outcome->done; })) << c.name;
            ASSERT_TRUE(outcome->value->has_value()) << c.name;
            EXPECT_EQ((*outcome->value)->data.get<std::string>(), c.data) << c.name;
            EXPECT_TRUE(log.lines.empty()) << c.name;
        }
    }
    const std::string unreadable(std::size_t(CoreService::kWorkerDecodeThreshold), '{');
    log.lines.clear();
    bridge.data(QByteArray::fromStdString(unreadable));
    ASSERT_TRUE(pumpUntil([&] { return !log.lines.empty(); }));
    EXPECT_EQ(log.lines[0].second.rfind("Failed to parse transport data: ", 0), 0u) << log.lines[0].second;
}

TEST_F(CoreChannel, EventsReachEveryListenerAfterTheSenderReturnedInOrder)
{
    bridge.connected();
    events.addListener(&listener); // added twice: called twice
    reply({{"method", "message"}, {"data", {{"type", "loaded"}, {"data", "rules"}}}, {"id", ""}});
    reply({{"method", "message"},
        {"data", {{"type", "delay"}, {"data", {{"name", "hk"}, {"url", "u"}, {"value", 123.9}}}}},
        {"id", ""}});
    reply({{"method", "message"}, {"data", {{"type", "loaded"}, {"data", "dropped"}}}}); // no "id": dropped
    EXPECT_TRUE(listener.calls.empty()) << "delivery follows later";
    timers.runDue();
    EXPECT_EQ(listener.calls,
        (std::vector<std::string> {"loaded:rules", "loaded:rules", "delay:hk=123", "delay:hk=123"}));

    // An event no listener can take is logged for each in a line that keeps the beginning of the
    // reason, which quotes the kernel's text; the next event still comes.
    listener.calls.clear();
    log.lines.clear();
    reply({{"method", "message"},
        {"data", {{"type", "log"}, {"data", {{"LogLevel", std::string(40000, 'x')}, {"Payload", "p"}}}}},
        {"id", ""}});
    reply({{"method", "message"}, {"data", {{"type", "loaded"}, {"data", "after"}}}, {"id", ""}});
    timers.runDue();
    EXPECT_EQ(listener.calls, (std::vector<std::string> {"loaded:after", "loaded:after"}));
    EXPECT_EQ(log.count("Failed to handle kernel event log: "), 2u);
    for (const auto& [level, line] : log.lines)
        EXPECT_LT(line.size(), 1000u) << line.substr(0, 200);
}

TEST_F(CoreChannel, ADisconnectRaisesCoreDoneResetsTheConnectionAndCompletesShutdown)
{
    bridge.connected();
    const auto shutdown = service->shutdownCompleter();
    bridge.disconnected();
    EXPECT_FALSE(service->isConnected());
    EXPECT_TRUE(shutdown.isCompleted());
    timers.runDue();
    EXPECT_EQ(listener.calls, (std::vector<std::string> {"crash:core done"}));

    // Its owner, told through that event, ends the kernel: no kernel runs, and a call ends at once
    // with null rather than wait for whichever comes next.
    service->kernelEnded();
    auto refused = call(ActionMethod::getTraffic, ReplyKind::text);
    EXPECT_TRUE(refused->done);
    EXPECT_FALSE(refused->value->has_value());
    // Once the next kernel is being started, a call waits for its connection.
    service->kernelStarting();
    auto outcome = call(ActionMethod::getIsInit);
    EXPECT_TRUE(bridge.sent.empty());
    bridge.connected();
    EXPECT_EQ(bridge.sent.size(), 1u);
    EXPECT_FALSE(outcome->done);
}

// What is asked of a kernel coming up waits for its bring-up's outcome, however long the
// initialisation takes (the bring-up has its own bound): no fixed time from the ask ends it, also
// for a call asked just before the bring-up began. A call asked with no bring-up under way still
// gives up on a connection after its limit.
TEST_F(CoreChannel, AHeldCallWaitsForTheOutcomeNotForAFixedTime)
{
    auto early = call(ActionMethod::startLog);
    timers.advance(CoreService::kConnectTimeout / 2);
    service->holdUntilInitialised();
    auto held = call(ActionMethod::stopListener);
    bridge.connected();
    timers.advance(CoreService::kConnectTimeout * 3);
    EXPECT_FALSE(early->done);
    EXPECT_FALSE(held->done);
    EXPECT_TRUE(bridge.sent.empty());
    EXPECT_EQ(log.count("Invoke pre"), 0u);
    service->kernelInitialised();
    ASSERT_EQ(bridge.sent.size(), 2u);
    EXPECT_NE(bridge.sent[0].find("startLog"), std::string::npos) << bridge.sent[0];
    EXPECT_NE(bridge.sent[1].find("stopListener"), std::string::npos) << bridge.sent[1];

    bridge.disconnected();
    auto unheld = call(ActionMethod::getTraffic, ReplyKind::text);
    timers.advance(CoreService::kConnectTimeout);
    EXPECT_TRUE(unheld->done);
    EXPECT_FALSE(unheld->value->has_value());
}

// A kernel being brought up takes its initialisation first: whatever was asked before it (a stop,
// a sample) waits until it is initialised, and the kernel's end releases what waits, with null.
TEST_F(CoreChannel, AHeldKernelTakesItsInitialisationFirstAndItsEndReleasesEveryWait)
{
    service->holdUntilInitialised();
    auto stop = call(ActionMethod::stopListener);
    auto isInit = call(ActionMethod::getIsInit);
    bridge.connected();
    ASSERT_EQ(bridge.sent.size(), 1u);
    EXPECT_NE(bridge.sent[0].find("getIsInit"), std::string::npos) << bridge.sent[0];
    auto init = call(ActionMethod::initClash);
    ASSERT_EQ(bridge.sent.size(), 2u);
    EXPECT_NE(bridge.sent[1].find("initClash"), std::string::npos) << bridge.sent[1];
    EXPECT_FALSE(stop->done);
    service->kernelInitialised();
    ASSERT_EQ(bridge.sent.size(), 3u);
    EXPECT_NE(bridge.sent[2].find("stopListener"), std::string::npos) << bridge.sent[2];

    // Held again for the next kernel, which ends before it connects: the waits end at once.
    service->holdUntilInitialised();
    auto sample = call(ActionMethod::getTraffic, ReplyKind::text);
    service->kernelEnded();
    EXPECT_TRUE(sample->done);
    EXPECT_FALSE(sample->value->has_value());
    EXPECT_TRUE(stop->done) << "a call sent to the kernel that ended is released too";
    EXPECT_FALSE(stop->value->has_value());
    EXPECT_TRUE(isInit->done);
    EXPECT_TRUE(init->done);
}

TEST_F(CoreChannel, AServerThatCannotStartLeavesEveryCallToItsConnectionTimeOut)
{
    FakeIpcBridge broken;
    broken.startError = "address in use";
    LogCapture brokenLog;
    CoreService failing({broken, events, timers, clock, brokenLog.sink()}, "taken");
    EXPECT_TRUE(brokenLog.contains(LogLevel::error, "Failed to start IPC server: address in use"));
    auto outcome = start(failing.invokeGuarded(ActionMethod::getIsInit, nullptr, ReplyKind::boolean));
    timers.advance(10000ms);
    ASSERT_TRUE(outcome->done);
    EXPECT_FALSE(outcome->value->has_value());
}

// A data frame's payload is the frame's own bytes, its type byte dropped: a report of megabytes
// costs the UI thread no copy on its way to the channel.
TEST(IpcCoreTransport, HandsADataFramesPayloadOverWithoutACopy)
{
    FakeIpcBridge bridge;
    IPCCoreTransport transport(bridge, "pipe", [](LogLevel, const std::string&) {});
    const char* received = nullptr;
    QByteArray payload;
    transport.setDataHandler([&](QByteArray bytes) {
        received = bytes.constData();
        payload = std::move(bytes);
    });
    QByteArray frame = QByteArray(1, char(3)) + QByteArray(1 << 20, 'x');
    const char* start = frame.constData();
    transport.handleFrame(std::move(frame));
    EXPECT_EQ(received, start + 1);
    EXPECT_EQ(payload, QByteArray(1 << 20, 'x'));

    // A frame someone else still holds is copied, and theirs stays whole.
    const QByteArray kept = QByteArray(1, char(3)) + "{}";
    transport.handleFrame(kept);
    EXPECT_EQ(payload, "{}");
    EXPECT_EQ(kept.size(), 3);
}

} // namespace
} // namespace quenzit::test
