/*
 * Joins the C messenger to typed calls and results. An outgoing call is encoded and sent with its
 * MethodResult as user data, and onReply decodes the answer into that object. An incoming message
 * reaches onMessage, which decodes it and passes the handler a ReplyResult that encodes the answer
 * and sends it back through the same messenger.
 */
#include "quenzit/channel/method_channel.h"

#include "quenzit/channel/method_codec.h"

#include <utility>

namespace quenzit::channel {

namespace {

// The result of one incoming call: it answers through the messenger, and answers not implemented
// when it is dropped without an answer.
class ReplyResult : public MethodResult {
public:
    ReplyResult(QzMessenger* messenger, QzResponseHandle* handle)
        : messenger_(messenger)
        , handle_(handle)
    {
        // The handler may keep the result after the channel is gone, so it holds its own
        // reference.
        QzMessengerRetain(messenger_);
    }

    ~ReplyResult() override
    {
        // Does nothing if an answer was given. It has to be called in this class's destructor: in
        // the base's, the override below would no longer be reachable.
        notImplemented();
        QzMessengerRelease(messenger_);
    }

protected:
    void handleSuccess(const EncodableValue& value) override
    {
        send(MethodCodec::encodeSuccessEnvelope(value));
    }

    void handleError(
        const std::string& code, const std::string& message, const EncodableValue& details) override
    {
        send(MethodCodec::encodeErrorEnvelope(code, message, details));
    }

    void handleNotImplemented() override { QzMessengerSendResponse(messenger_, handle_, nullptr, 0); }

private:
    void send(const std::vector<uint8_t>& reply)
    {
        QzMessengerSendResponse(messenger_, handle_, reply.data(), reply.size());
    }

    QzMessenger* messenger_;
    QzResponseHandle* handle_;
};

} // namespace

MethodChannel::MethodChannel(QzMessenger* messenger, std::string name)
    : messenger_(messenger)
    , name_(std::move(name))
{
    QzMessengerRetain(messenger_);
}

MethodChannel::~MethodChannel()
{
    // The channel's address is the user data it registered with, so a newer channel of the same
    // name keeps its handler. This must precede the release, which may free the messenger.
    QzMessengerClearCallback(messenger_, name_.c_str(), this);
    QzMessengerRelease(messenger_);
}

void MethodChannel::setMethodCallHandler(Handler handler)
{
    handler_ = std::move(handler);
    if (handler_)
        QzMessengerSetCallback(messenger_, name_.c_str(), &MethodChannel::onMessage, this);
    else
        QzMessengerClearCallback(messenger_, name_.c_str(), this);
}

void MethodChannel::invokeMethod(
    const std::string& method, const EncodableValue& arguments, std::unique_ptr<MethodResult> result)
{
    const auto message = MethodCodec::encodeMethodCall({method, arguments});
    // A null result sends no callback either, so onReply can rely on a non-null pointer.
    MethodResult* waiting = result.release(); // owned by onReply from here on
    QzMessengerSend(messenger_, name_.c_str(), message.data(), message.size(),
        waiting ? &MethodChannel::onReply : nullptr, waiting);
}

void MethodChannel::onMessage(QzMessenger* messenger, const char*, const uint8_t* message, size_t size,
    QzResponseHandle* handle, void* userData)
{
    auto* self = static_cast<MethodChannel*>(userData);
    // Made before decoding, so that every way out of this function leads to an answer, even when
    // the handler is empty.
    auto result = std::make_unique<ReplyResult>(messenger, handle);
    auto call = MethodCodec::decodeMethodCall(message, size);
    if (!call) {
        result->error(MethodCodec::kDecodeErrorCode, "Malformed method call");
        return;
    }
    // A copy: the handler may replace itself or destroy this channel while it runs.
    const Handler handler = self->handler_;
    if (handler)
        handler(*call, std::move(result));
}

void MethodChannel::onReply(const uint8_t* reply, size_t size, void* userData)
{
    // Takes ownership back from invokeMethod; the result is destroyed once it has heard the
    // answer.
    std::unique_ptr<MethodResult> result(static_cast<MethodResult*>(userData));
    MethodCodec::decodeEnvelope(reply, size, *result);
}

} // namespace quenzit::channel
