// The standard method codec on top of the standard message codec. A call is the method name
// followed by the arguments; a reply is an envelope: 0 and the value, or 1 and the error's code,
// message (null when empty) and details; an empty reply means not implemented.
#ifndef QUENZIT_CHANNEL_METHOD_CODEC_H
#define QUENZIT_CHANNEL_METHOD_CODEC_H

#include "quenzit/channel/encodable_value.h"
#include "quenzit/channel/method_call.h"
#include "quenzit/channel/method_result.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quenzit::channel {

class MethodCodec {
public:
    // The error code with which a malformed call or reply is answered.
    static constexpr const char* kDecodeErrorCode = "DECODE_ERROR";

    static std::vector<uint8_t> encodeMethodCall(const MethodCall& call);
    static std::optional<MethodCall> decodeMethodCall(const uint8_t* data, size_t size);

    static std::vector<uint8_t> encodeSuccessEnvelope(const EncodableValue& value);
    static std::vector<uint8_t> encodeErrorEnvelope(
        const std::string& code, const std::string& message, const EncodableValue& details);
    // Hands the reply to the result as the answer it encodes; a malformed reply becomes an error
    // with kDecodeErrorCode.
    static void decodeEnvelope(const uint8_t* data, size_t size, MethodResult& result);
};

} // namespace quenzit::channel

#endif
