/*
 * Turns a callback-style method call into a coroutine that returns a value or throws. Three
 * callbacks each pack their outcome into an Answer and complete the same future; the coroutine
 * waits on it and unpacks the result. The messenger pointer is kept apart from this and is only
 * stored and handed out.
 */
#include "common/system/method_call.h"

#include "common/time/completer.h"

#include "quenzit/channel/method_result_functions.h"

#include <memory>
#include <variant>

namespace quenzit {
namespace {

struct Answer {
    enum class Kind { success, error, notImplemented };
    Kind kind = Kind::success;
    channel::EncodableValue value;
    std::string code;
    std::string message;
};

QzMessenger* messengerSlot = nullptr;

} // namespace

PlatformException::PlatformException(std::string code, std::string message)
    : std::runtime_error("PlatformException(" + code + ", " + message + ")")
    , code_(std::move(code))
    , message_(std::move(message))
{ }

MissingPluginException::MissingPluginException(const std::string& method, const std::string& channel)
    : std::runtime_error("MissingPluginException(No implementation found for method " + method
        + " on channel " + channel + ")")
{ }

QCoro::Task<channel::EncodableValue> invokeChannelMethod(
    channel::MethodChannel& channel, std::string method, channel::EncodableValue arguments)
{
    Completer<Answer> answered;
    auto result = std::make_unique<channel::MethodResultFunctions>(
        [answered](const channel::EncodableValue& value) mutable {
            answered.safeComplete({Answer::Kind::success, value, {}, {}});
        },
        [answered](
            const std::string& code, const std::string& message, const channel::EncodableValue&) mutable {
            // The error's details, the third argument, are dropped; only code and message reach
            // the exception.
            answered.safeComplete({Answer::Kind::error, {}, code, message});
        },
        [answered]() mutable {
            answered.safeComplete({Answer::Kind::notImplemented, {}, {}, {}});
        });
    // Copied before the wait, so the exception below does not need the channel, which is not
    // touched again after the call is sent.
    const std::string channelName = channel.name();
    channel.invokeMethod(method, arguments, std::move(result));
    auto waiting = answered.future();
    Answer answer = co_await std::move(waiting);
    switch (answer.kind) {
    case Answer::Kind::error:
        throw PlatformException(answer.code, answer.message);
    case Answer::Kind::notImplemented:
        throw MissingPluginException(method, channelName);
    case Answer::Kind::success:
        break;
    }
    co_return answer.value;
}

void setAppMessenger(QzMessenger* messenger)
{
    // Only the pointer is kept; ownership stays with the caller.
    messengerSlot = messenger;
}

QzMessenger* appMessenger()
{
    return messengerSlot;
}

} // namespace quenzit
