/*
 * Turns values into tagged bytes and back. writeValue and readValue mirror each other: a type
 * byte, then the number, the sized bytes or the counted elements, with both functions calling
 * themselves for what lists and maps contain. A change to the layout therefore has to be made in
 * both. Reading treats its input as untrusted in size and depth and reports failure by returning
 * false, which passes up through all levels; the public functions add the empty buffer, the
 * starting depth and the check for leftover bytes.
 */
#include "quenzit/channel/standard_codec.h"

#include <cstring>
#include <limits>
#include <type_traits>

namespace quenzit::channel {

namespace {

// These numbers are the wire format, so changing one breaks exchange with the other end. A byte
// with no entry here, such as 5, makes readValue fail.
enum Type : uint8_t {
    kNull = 0,
    kTrue = 1,
    kFalse = 2,
    kInt32 = 3,
    kInt64 = 4,
    kFloat64 = 6,
    kString = 7,
    kBytes = 8,
    kList = 12,
    kMap = 13,
};

template <typename T> void putLittleEndian(std::vector<uint8_t>& out, T value)
{
    using Bits = std::conditional_t<sizeof(T) == 2, uint16_t,
        std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>>;
    // Copying the bits into an unsigned type lets doubles and negative numbers be shifted like
    // plain integers: the int32_t -2 is 0xFFFFFFFE and goes out as FE FF FF FF.
    Bits bits;
    std::memcpy(&bits, &value, sizeof(T));
    for (size_t i = 0; i < sizeof(T); ++i)
        out.push_back(static_cast<uint8_t>(bits >> (8 * i)));
}

void putSize(std::vector<uint8_t>& out, size_t size)
{
    // 254 and 255 are markers for the longer forms, so 253 is the largest size in one byte. 254
    // itself goes out as 254, 254, 0, and 300 (0x012C) as 254, 0x2C, 0x01.
    if (size < 254) {
        out.push_back(static_cast<uint8_t>(size));
    } else if (size <= 0xffff) {
        out.push_back(254);
        putLittleEndian(out, static_cast<uint16_t>(size));
    } else {
        out.push_back(255);
        putLittleEndian(out, static_cast<uint32_t>(size));
    }
}

void alignTo(std::vector<uint8_t>& out, size_t alignment)
{
    // Counts from the start of out, so out must begin where the message begins. A lone double has
    // its type at offset 0, seven zeros, then its number at offsets 8 to 15.
    while (out.size() % alignment != 0)
        out.push_back(0);
}

void putBytes(std::vector<uint8_t>& out, const void* data, size_t size)
{
    putSize(out, size);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out.insert(out.end(), bytes, bytes + size);
}

bool readSize(ByteReader& reader, size_t& size)
{
    uint8_t first = 0;
    if (!reader.readByte(first))
        return false;
    if (first < 254) {
        size = first;
        return true;
    }
    if (first == 254) {
        uint16_t value = 0;
        if (!reader.readLittleEndian(value))
            return false;
        size = value;
        return true;
    }
    // The first byte can only be 255 here, so four size bytes follow.
    uint32_t value = 0;
    if (!reader.readLittleEndian(value))
        return false;
    size = value;
    return true;
}

void writeValue(std::vector<uint8_t>& out, const EncodableValue& value)
{
    // The lambda is compiled once for each alternative of Variant, and if constexpr keeps only the
    // branch that fits.
    std::visit(
        [&out](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                out.push_back(kNull);
            } else if constexpr (std::is_same_v<T, bool>) {
                out.push_back(v ? kTrue : kFalse);
            } else if constexpr (std::is_same_v<T, int32_t>) {
                out.push_back(kInt32);
                putLittleEndian(out, v);
            } else if constexpr (std::is_same_v<T, int64_t>) {
                out.push_back(kInt64);
                putLittleEndian(out, v);
            } else if constexpr (std::is_same_v<T, double>) {
                out.push_back(kFloat64);
                alignTo(out, 8);
                putLittleEndian(out, v);
            } else if constexpr (std::is_same_v<T, std::string>) {
                out.push_back(kString);
                putBytes(out, v.data(), v.size());
            } else if constexpr (std::is_same_v<T, ByteArray>) {
                out.push_back(kBytes);
                putBytes(out, v.data(), v.size());
            } else if constexpr (std::is_same_v<T, EncodableList>) {
                out.push_back(kList);
                putSize(out, v.size());
                for (const auto& item : v)
                    writeValue(out, item);
            } else {
                // Stops the build if Variant gains a kind that has no branch above.
                static_assert(std::is_same_v<T, EncodableMap>);
                out.push_back(kMap);
                putSize(out, v.size());
                // Entries go out in the map's sorted order, each key directly before its item.
                for (const auto& [key, item] : v) {
                    writeValue(out, key);
                    writeValue(out, item);
                }
            }
        },
        value.variant());
}

// Sets value only on success. After a failure the reader may stand in the middle of a value, so
// the caller has to give up the whole message.
bool readValue(ByteReader& reader, EncodableValue& value, int depth)
{
    uint8_t type = 0;
    if (!reader.readByte(type))
        return false;
    switch (type) {
    case kNull:
        value = EncodableValue();
        return true;
    case kTrue:
    case kFalse:
        value = EncodableValue(type == kTrue);
        return true;
    case kInt32: {
        int32_t number = 0;
        if (!reader.readLittleEndian(number))
            return false;
        value = EncodableValue(number);
        return true;
    }
    case kInt64: {
        int64_t number = 0;
        if (!reader.readLittleEndian(number))
            return false;
        value = EncodableValue(number);
        return true;
    }
    case kFloat64: {
        double number = 0;
        // Skips the zeros that alignTo wrote, without looking at their content; the type byte is
        // already consumed, as it is when writing.
        if (!reader.align(8) || !reader.readLittleEndian(number))
            return false;
        value = EncodableValue(number);
        return true;
    }
    case kString:
    case kBytes: {
        size_t size = 0;
        if (!readSize(reader, size))
            return false;
        // An empty text is no failure: take(0) still gives a non-null pointer, since the type byte
        // has already come from the same data.
        const uint8_t* bytes = reader.take(size);
        if (!bytes)
            return false;
        if (type == kString)
            value = EncodableValue(std::string(reinterpret_cast<const char*>(bytes), size));
        else
            value = EncodableValue(ByteArray(bytes, bytes + size));
        return true;
    }
    case kList: {
        size_t count = 0;
        // Every element takes at least one byte: a count beyond the rest is a lie, not a reason to allocate.
        if (depth >= StandardCodec::kMaxDepth || !readSize(reader, count) || count > reader.remaining())
            return false;
        EncodableList list;
        // The check above limits count to the bytes left, so a short message cannot claim billions
        // of elements.
        list.reserve(count);
        for (size_t i = 0; i < count; ++i) {
            EncodableValue item;
            if (!readValue(reader, item, depth + 1))
                return false;
            list.push_back(std::move(item));
        }
        value = EncodableValue(std::move(list));
        return true;
    }
    case kMap: {
        size_t count = 0;
        // An entry needs at least two bytes, one for the key and one for the item: with 5 bytes
        // left, a count of 3 is refused. The outermost container has depth 0, so depths 0 to 127
        // pass and a container at depth 128 fails, even an empty one.
        if (depth >= StandardCodec::kMaxDepth || !readSize(reader, count) || count > reader.remaining() / 2)
            return false;
        EncodableMap map;
        for (size_t i = 0; i < count; ++i) {
            EncodableValue key;
            EncodableValue item;
            if (!readValue(reader, key, depth + 1) || !readValue(reader, item, depth + 1))
                return false;
            // If a key occurs twice, the later item wins, and the map ends up smaller than count.
            map.insert_or_assign(std::move(key), std::move(item));
        }
        value = EncodableValue(std::move(map));
        return true;
    }
    default:
        return false;
    }
}

} // namespace

std::vector<uint8_t> StandardCodec::encode(const EncodableValue& value)
{
    std::vector<uint8_t> out;
    write(out, value);
    return out;
}

std::optional<EncodableValue> StandardCodec::decode(const uint8_t* data, size_t size)
{
    ByteReader reader(data, size);
    EncodableValue value;
    // Bytes after the value make the whole message malformed; read() alone leaves them for the
    // caller.
    if (!read(reader, value) || !reader.atEnd())
        return std::nullopt;
    return value;
}

void StandardCodec::write(std::vector<uint8_t>& out, const EncodableValue& value)
{
    writeValue(out, value);
}

bool StandardCodec::read(ByteReader& reader, EncodableValue& value)
{
    return readValue(reader, value, 0);
}

} // namespace quenzit::channel
