// A named method channel on one end of the messenger. Calls sent here reach the handler that the
// other end installed for the same name; calls arriving here go to this channel's handler.
// Every incoming call is answered exactly once: a result dropped unanswered answers not implemented.
#ifndef QUENZIT_CHANNEL_METHOD_CHANNEL_H
#define QUENZIT_CHANNEL_METHOD_CHANNEL_H

#include "quenzit/channel.h"
#include "quenzit/channel/encodable_value.h"
#include "quenzit/channel/method_call.h"
#include "quenzit/channel/method_result.h"

#include <functional>
#include <memory>
#include <string>

namespace quenzit::channel {

class MethodChannel {
public:
    using Handler = std::function<void(const MethodCall& call, std::unique_ptr<MethodResult> result)>;

    // Keeps a reference to the messenger, so the channel may outlive the runner's teardown.
    MethodChannel(QzMessenger* messenger, std::string name);
    MethodChannel(const MethodChannel&) = delete;
    MethodChannel& operator=(const MethodChannel&) = delete;
    // Removes the handler only while it is still this channel's.
    ~MethodChannel();

    const std::string& name() const { return name_; }

    // An empty handler removes this channel's handler.
    void setMethodCallHandler(Handler handler);
    // The result hears the answer exactly once (possibly before this returns); it may be null.
    void invokeMethod(const std::string& method, const EncodableValue& arguments = EncodableValue(),
        std::unique_ptr<MethodResult> result = nullptr);

private:
    static void onMessage(QzMessenger* messenger, const char* channel, const uint8_t* message, size_t size,
        QzResponseHandle* handle, void* userData);
    static void onReply(const uint8_t* reply, size_t size, void* userData);

    QzMessenger* messenger_;
    std::string name_;
    Handler handler_;
};

} // namespace quenzit::channel

#endif
