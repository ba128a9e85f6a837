/*
 * Builds and parses calls and reply envelopes by placing several standard-codec values one after
 * another in a single buffer. Decoding reads them back in the same order with one ByteReader and
 * accepts the message only if nothing is left over.
 */
#include "quenzit/channel/method_codec.h"

#include "quenzit/channel/standard_codec.h"

namespace quenzit::channel {

namespace {
constexpr uint8_t kSuccess = 0;
constexpr uint8_t kError = 1;
} // namespace

// Method "go" with null arguments gives five bytes: 7, 2, 'g', 'o', 0.
std::vector<uint8_t> MethodCodec::encodeMethodCall(const MethodCall& call)
{
    std::vector<uint8_t> out;
    StandardCodec::write(out, EncodableValue(call.method));
    StandardCodec::write(out, call.arguments);
    return out;
}

std::optional<MethodCall> MethodCodec::decodeMethodCall(const uint8_t* data, size_t size)
{
    ByteReader reader(data, size);
    EncodableValue method;
    MethodCall call;
    if (!StandardCodec::read(reader, method) || !method.holds<std::string>()
        || !StandardCodec::read(reader, call.arguments) || !reader.atEnd())
        return std::nullopt;
    call.method = method.get<std::string>();
    return call;
}

std::vector<uint8_t> MethodCodec::encodeSuccessEnvelope(const EncodableValue& value)
{
    // The value goes into the same buffer as the kind byte because padding counts from the message
    // start: a double here has its type at offset 1, six zeros, then its number at offset 8.
    std::vector<uint8_t> out {kSuccess};
    StandardCodec::write(out, value);
    return out;
}

std::vector<uint8_t> MethodCodec::encodeErrorEnvelope(
    const std::string& code, const std::string& message, const EncodableValue& details)
{
    std::vector<uint8_t> out {kError};
    StandardCodec::write(out, EncodableValue(code));
    StandardCodec::write(out, message.empty() ? EncodableValue() : EncodableValue(message));
    StandardCodec::write(out, details);
    return out;
}

void MethodCodec::decodeEnvelope(const uint8_t* data, size_t size, MethodResult& result)
{
    // Must come before the read below, which relies on there being at least one byte.
    if (!data || size == 0) {
        result.notImplemented();
        return;
    }
    ByteReader reader(data, size);
    uint8_t kind = 0;
    reader.readByte(kind);
    if (kind == kSuccess) {
        EncodableValue value;
        if (StandardCodec::read(reader, value) && reader.atEnd()) {
            result.success(value);
            return;
        }
    } else if (kind == kError) {
        EncodableValue code;
        EncodableValue message;
        EncodableValue details;
        // The code must be text, while the message may also be null, which becomes an empty
        // string.
        if (StandardCodec::read(reader, code) && StandardCodec::read(reader, message)
            && StandardCodec::read(reader, details) && reader.atEnd() && code.holds<std::string>()
            && (message.isNull() || message.holds<std::string>())) {
            result.error(code.get<std::string>(),
                message.isNull() ? std::string() : message.get<std::string>(), details);
            return;
        }
    }
    // Reached for an unknown kind as well as for bad or surplus bytes, so the result still hears
    // an answer.
    result.error(kDecodeErrorCode, "Malformed reply");
}

} // namespace quenzit::channel
