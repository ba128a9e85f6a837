#pragma once

#include "quenzit/channel.h"
#include "quenzit/channel/encodable_value.h"
#include "quenzit/channel/method_channel.h"

#include <QCoro/QCoroTask>

#include <stdexcept>
#include <string>

namespace quenzit {

// The native side answered a method call with an error.
class PlatformException : public std::runtime_error {
public:
    PlatformException(std::string code, std::string message);
    const std::string& code() const { return code_; }
    const std::string& message() const { return message_; }

private:
    std::string code_;
    std::string message_;
};

// No native side handles the channel (or it does not know the method).
class MissingPluginException : public std::runtime_error {
public:
    MissingPluginException(const std::string& method, const std::string& channel);
};

// Sends one method call and completes with the native side's answer, whenever it comes (at once
// or later). An error answer raises PlatformException; no handler raises MissingPluginException.
QCoro::Task<channel::EncodableValue> invokeChannelMethod(
    channel::MethodChannel& channel, std::string method, channel::EncodableValue arguments = {});

// The app's end of the messenger pair, which the runner hands to the app's entry point; the
// plug-in objects of the app bind their channels to it. Null until set.
void setAppMessenger(QzMessenger* messenger);
QzMessenger* appMessenger();

} // namespace quenzit
