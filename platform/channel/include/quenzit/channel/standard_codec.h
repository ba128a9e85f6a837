// The standard message codec: one type byte per value, sizes in 1, 3 or 5 bytes, numbers
// little-endian, doubles aligned to 8 bytes from the message start. Integers keep their width:
// a 32-bit value travels as such, a 64-bit value as 64 bits, exactly.
#ifndef QUENZIT_CHANNEL_STANDARD_CODEC_H
#define QUENZIT_CHANNEL_STANDARD_CODEC_H

#include "quenzit/channel/byte_reader.h"
#include "quenzit/channel/encodable_value.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace quenzit::channel {

class StandardCodec {
public:
    // At most this many lists and maps nest; deeper input is refused rather than decoded by deep recursion.
    static constexpr int kMaxDepth = 128;

    static std::vector<uint8_t> encode(const EncodableValue& value);
    // The whole buffer must hold exactly one value; anything malformed gives no value.
    static std::optional<EncodableValue> decode(const uint8_t* data, size_t size);

    // Building blocks for messages of several values in one buffer.
    static void write(std::vector<uint8_t>& out, const EncodableValue& value);
    static bool read(ByteReader& reader, EncodableValue& value);
};

} // namespace quenzit::channel

#endif
