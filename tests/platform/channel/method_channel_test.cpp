// Method channels over a messenger pair: calls from the app to a plug-in, messages from a plug-in
// to the app, and every call answered exactly once whatever the handler does.
#include "quenzit/channel/method_channel.h"

#include "quenzit/channel/method_codec.h"
#include "recording_result.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace quenzit::channel {
namespace {

using testing::Answer;
using testing::recordInto;

// Runs MethodChannel over the two ends of one messenger pair: a channel on `plugins` and a channel
// on `app` reach each other when they carry the same name. Calls go in through invokeMethod, a
// handler at the other end answers through its MethodResult, and an Answer records what came back
// and how often. call() suits handlers that answer at once; a test that keeps results calls
// invokeMethod itself, with answers that live long enough. The fixture owns the pair, and close()
// ends it either in TearDown or earlier, when a test wants to see the teardown.
class MethodChannelTest : public ::testing::Test {
protected:
    void TearDown() override { close(); }

    void close()
    {
        // exchange() clears the flag and hands back its old value, so a second close() does
        // nothing. A test may close the pair itself and TearDown still runs afterwards; without
        // the flag the pair would be destroyed twice.
        if (std::exchange(open, false))
            QzMessengerDestroy(plugins);
    }

    // The recorder writes into the local `answer`, which is copied out on return. Use this only
    // where the answer arrives before invokeMethod returns: a handler that kept its result would
    // later write to a variable that is gone.
    Answer call(MethodChannel& channel, const std::string& method, const EncodableValue& arguments = {})
    {
        Answer answer;
        channel.invokeMethod(method, arguments, recordInto(answer));
        return answer;
    }

    // Must stay declared before `app`, whose initialiser asks for the peer of this one. Only this
    // end is passed to QzMessengerDestroy.
    QzMessenger* plugins = QzMessengerCreate();
    QzMessenger* app = QzMessengerPeer(plugins);
    bool open = true;
};

TEST_F(MethodChannelTest, AnswersEachCallExactlyOnceWhateverTheHandlerDoes)
{
    MethodChannel native(plugins, "proxy");
    // The branches cover a plain answer, an error with details, two answers, no answer and an
    // explicit refusal. In "drop" the unique_ptr dies at the end of the handler, and the caller
    // must still hear NotImplemented.
    native.setMethodCallHandler([](const MethodCall& call, std::unique_ptr<MethodResult> result) {
        if (call.method == "echo") {
            result->success(call.arguments);
        } else if (call.method == "fail") {
            result->error("E", "went wrong", EncodableValue(int32_t {42}));
        } else if (call.method == "twice") {
            // The first answer stands: the caller must see Success with true and a count of 1, and
            // nothing of the error that follows.
            result->success(EncodableValue(true));
            result->error("E");
        } else if (call.method == "drop") {
            // the result goes away unanswered
        } else {
            result->notImplemented();
        }
    });
    MethodChannel appChannel(app, "proxy");

    // One number fits 32 bits and the other needs 64, so the echo also shows that both widths
    // survive the trip there and back.
    const EncodableValue arguments(EncodableMap {{"port", int32_t {7890}}, {"id", int64_t {1} << 62}});
    const std::vector<std::tuple<std::string, Answer::Kind, EncodableValue>> cases = {
        {"echo", Answer::Kind::Success, arguments},
        {"fail", Answer::Kind::Error, EncodableValue()},
        {"twice", Answer::Kind::Success, EncodableValue(true)},
        {"drop", Answer::Kind::NotImplemented, EncodableValue()},
        {"other", Answer::Kind::NotImplemented, EncodableValue()},
    };
    for (const auto& [method, kind, value] : cases) {
        SCOPED_TRACE(method);
        const Answer answer = call(appChannel, method, arguments);
        EXPECT_EQ(answer.count, 1);
        EXPECT_EQ(answer.kind, kind);
        EXPECT_EQ(answer.value, value);
    }
    // The table compares only kind and value, so the error's code, message and details get a call
    // of their own.
    const Answer failed = call(appChannel, "fail");
    EXPECT_EQ(failed.code, "E");
    EXPECT_EQ(failed.message, "went wrong");
    EXPECT_EQ(failed.details, EncodableValue(int32_t {42}));
    // After all six calls nothing may still wait at the app's end, not even for the dropped
    // result.
    EXPECT_EQ(QzMessengerPendingResponses(app), 0u);
}

TEST_F(MethodChannelTest, CarriesMessagesFromThePlugInToTheApp)
{
    std::vector<std::string> heardByApp;
    std::vector<std::string> heardByPlugin;
    MethodChannel appSide(app, "window_ext");
    appSide.setMethodCallHandler([&](const MethodCall& call, std::unique_ptr<MethodResult> result) {
        heardByApp.push_back(call.method);
        result->success();
    });
    // Both channels bear one name and both have a handler. Each handler must hear only what the
    // opposite end sent, which the two lists prove.
    MethodChannel nativeSide(plugins, "window_ext");
    nativeSide.setMethodCallHandler([&](const MethodCall& call, std::unique_ptr<MethodResult> result) {
        heardByPlugin.push_back(call.method);
        result->success();
    });

    nativeSide.invokeMethod("shouldTerminate"); // fire and forget: no result object
    const Answer answer = call(appSide, "setWindowCornerPreference", EncodableMap {{"round", true}});

    EXPECT_EQ(heardByApp, std::vector<std::string> {"shouldTerminate"});
    EXPECT_EQ(heardByPlugin, std::vector<std::string> {"setWindowCornerPreference"});
    EXPECT_EQ(answer.kind, Answer::Kind::Success);
}

TEST_F(MethodChannelTest, AnswersNotImplementedWithoutAHandler)
{
    // Nothing is registered at the plug-in end under this name, yet the caller must not be left
    // waiting.
    MethodChannel appChannel(app, "wifi_ssid");
    const Answer answer = call(appChannel, "getSsid");
    EXPECT_EQ(answer.kind, Answer::Kind::NotImplemented);
    EXPECT_EQ(answer.count, 1);
}

TEST_F(MethodChannelTest, ALaterAnswerArrivesOnceAndNotAfterTeardown)
{
    // Moving the result out of the handler keeps the call open after the handler returns, so both
    // counts stay 0 until the test answers.
    std::vector<std::unique_ptr<MethodResult>> kept;
    MethodChannel native(plugins, "c");
    native.setMethodCallHandler(
        [&](const MethodCall&, std::unique_ptr<MethodResult> result) { kept.push_back(std::move(result)); });
    MethodChannel appChannel(app, "c");

    Answer first;
    Answer second;
    appChannel.invokeMethod("m", {}, recordInto(first));
    appChannel.invokeMethod("m", {}, recordInto(second));
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(first.count, 0);

    kept[0]->success(EncodableValue("later"));
    EXPECT_EQ(first.kind, Answer::Kind::Success);
    EXPECT_EQ(first.value, EncodableValue("later"));

    close(); // the runner's teardown answers what still waits
    EXPECT_EQ(second.kind, Answer::Kind::NotImplemented);
    // This call was already answered by the teardown, so the late success must change nothing.
    // Clearing the list then destroys both results, and their destructors must not answer a second
    // time either.
    kept[1]->success(EncodableValue("too late"));
    kept.clear();
    EXPECT_EQ(second.count, 1);
    EXPECT_EQ(first.count, 1);
}

TEST_F(MethodChannelTest, ADestroyedChannelLeavesItsSuccessorsHandlerInPlace)
{
    // Both channels register on the same end under the same name, and the newer handler replaces
    // the older. If the older channel's destruction cleared the handler by name alone, the call
    // below would get NotImplemented instead of "new".
    auto older = std::make_unique<MethodChannel>(plugins, "wifi_ssid");
    older->setMethodCallHandler(
        [](const MethodCall&, std::unique_ptr<MethodResult> result) { result->success("old"); });
    MethodChannel newer(plugins, "wifi_ssid");
    newer.setMethodCallHandler(
        [](const MethodCall&, std::unique_ptr<MethodResult> result) { result->success("new"); });
    older.reset();

    MethodChannel appChannel(app, "wifi_ssid");
    EXPECT_EQ(call(appChannel, "getSsid").value, EncodableValue("new"));

    // A null handler unregisters the channel, so calls are answered as if it had never been set.
    newer.setMethodCallHandler(nullptr);
    EXPECT_EQ(call(appChannel, "getSsid").kind, Answer::Kind::NotImplemented);
}

TEST_F(MethodChannelTest, AnswersAMalformedCallWithADecodeError)
{
    MethodChannel native(plugins, "c");
    bool handled = false;
    native.setMethodCallHandler([&](const MethodCall&, std::unique_ptr<MethodResult>) { handled = true; });

    Answer answer;
    testing::RecordingResult result(answer);
    const uint8_t garbage[] = {99, 1, 2};
    // Sent as raw bytes because encodeMethodCall could not produce them: 99 is no type the codec
    // knows. The callback captures nothing and gets its recorder through userData, so `result` has
    // to outlive the reply.
    QzMessengerSend(
        app, "c", garbage, sizeof garbage,
        [](const uint8_t* reply, size_t size, void* userData) {
            MethodCodec::decodeEnvelope(reply, size, *static_cast<MethodResult*>(userData));
        },
        &result);
    EXPECT_FALSE(handled);
    EXPECT_EQ(answer.kind, Answer::Kind::Error);
    EXPECT_EQ(answer.code, MethodCodec::kDecodeErrorCode);
}

} // namespace
} // namespace quenzit::channel
