// A bounds-checked cursor over a received message. Every read fails instead of running past the end.
#ifndef QUENZIT_CHANNEL_BYTE_READER_H
#define QUENZIT_CHANNEL_BYTE_READER_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace quenzit::channel {

class ByteReader {
public:
    ByteReader(const uint8_t* data, size_t size)
        : data_(data)
        , size_(data ? size : 0)
    { }

    size_t position() const { return position_; }
    size_t remaining() const { return size_ - position_; }
    bool atEnd() const { return position_ == size_; }

    bool readByte(uint8_t& out)
    {
        if (remaining() < 1)
            return false;
        out = data_[position_++];
        return true;
    }

    // Little-endian, the byte order of every platform the app runs on.
    template <typename T> bool readLittleEndian(T& out)
    {
        static_assert(sizeof(T) == 2 || sizeof(T) == 4 || sizeof(T) == 8);
        using Bits = std::conditional_t<sizeof(T) == 2, uint16_t,
            std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>>;
        if (remaining() < sizeof(T))
            return false;
        Bits bits = 0;
        for (size_t i = 0; i < sizeof(T); ++i)
            bits = static_cast<Bits>(bits | (Bits {data_[position_ + i]} << (8 * i)));
        position_ += sizeof(T);
        std::memcpy(&out, &bits, sizeof(T));
        return true;
    }

    // Skips the padding that puts the next field at a multiple of alignment from the message start.
    bool align(size_t alignment)
    {
        const size_t offset = position_ % alignment;
        return offset == 0 || skip(alignment - offset);
    }

    bool skip(size_t count)
    {
        if (remaining() < count)
            return false;
        position_ += count;
        return true;
    }

    // A pointer to the next count bytes, consumed; null when fewer remain.
    const uint8_t* take(size_t count)
    {
        if (remaining() < count)
            return nullptr;
        const uint8_t* start = data_ + position_;
        position_ += count;
        return start;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t position_ = 0;
};

} // namespace quenzit::channel

#endif
