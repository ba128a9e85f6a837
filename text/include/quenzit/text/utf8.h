#pragma once

// Header only, free of Qt and of anything else: the helper service reads the kernel's error output
// with it, the override-script evaluator mends what its engine writes out, and every line the
// client and the evaluator write is mended with it before it is escaped (one_line.h). The helper
// and the evaluator build for Windows with mingw.
#include <cstddef>
#include <string>
#include <string_view>

namespace quenzit {

// How the code point of a surrogate written as UTF-8 (0xED 0xA0..0xBF and one more byte), which
// no well-formed text holds, is replaced: as the ill-formed bytes it is, one U+FFFD for each, as
// any UTF-8 decoder reads it; or as one U+FFFD for the whole, what a JavaScript engine means when
// it writes out a string holding one half of a surrogate pair.
enum class EncodedSurrogate { eachByte, whole };

// The UTF-8 sequence that starts at `at`: its length and whether it is well-formed; an ill-formed
// one is its maximal ill-formed subpart (the lead and the continuation bytes that could still have
// followed it), at least one byte.
struct Utf8Sequence {
    std::size_t length;
    bool wellFormed;
};

inline Utf8Sequence utf8SequenceAt(std::string_view bytes, std::size_t at)
{
    const auto byte = [&](std::size_t i) -> unsigned {
        return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0u;
    };
    const unsigned lead = byte(at);
    if (lead < 0x80)
        return {1, true};
    // The continuation bytes the lead needs, and the range its first one must fall in.
    std::size_t more = 0;
    unsigned low = 0x80;
    unsigned high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        more = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        more = 2;
        low = lead == 0xE0 ? 0xA0 : 0x80; // nothing overlong
        high = lead == 0xED ? 0x9F : 0xBF; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        more = 3;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF; // nothing above U+10FFFF
    }
    std::size_t valid = 0;
    while (valid < more) {
        const unsigned next = byte(at + 1 + valid);
        if (next < (valid == 0 ? low : 0x80u) || next > (valid == 0 ? high : 0xBFu))
            break;
        ++valid;
    }
    return {1 + valid, more > 0 && valid == more};
}

// Returns the bytes as UTF-8, replacing each ill-formed sequence by U+FFFD (one replacement per
// maximal ill-formed subpart), so a stray byte never costs the rest of the line. Well-formed text
// comes back as it is, without being scanned twice.
inline std::string decodeUtf8Lossy(
    std::string_view bytes, EncodedSurrogate surrogates = EncodedSurrogate::eachByte)
{
    constexpr std::string_view replacement = "\xEF\xBF\xBD";
    const auto byte = [&](std::size_t at) -> unsigned {
        return at < bytes.size() ? static_cast<unsigned char>(bytes[at]) : 0u;
    };
    std::string out;
    std::size_t copied = 0;
    const auto replace = [&](std::size_t from, std::size_t to) {
        if (out.empty())
            out.reserve(bytes.size() + 16);
        out.append(bytes.substr(copied, from - copied));
        out.append(replacement);
        copied = to;
    };
    for (std::size_t at = 0; at < bytes.size();) {
        const unsigned lead = byte(at);
        if (lead < 0x80) {
            ++at;
            continue;
        }
        if (surrogates == EncodedSurrogate::whole && lead == 0xED && byte(at + 1) >= 0xA0
            && byte(at + 1) <= 0xBF && byte(at + 2) >= 0x80 && byte(at + 2) <= 0xBF) {
            replace(at, at + 3);
            at += 3;
            continue;
        }
        const Utf8Sequence sequence = utf8SequenceAt(bytes, at);
        if (!sequence.wellFormed)
            replace(at, at + sequence.length);
        at += sequence.length;
    }
    if (copied == 0)
        return std::string(bytes);
    out.append(bytes.substr(copied));
    return out;
}

} // namespace quenzit
