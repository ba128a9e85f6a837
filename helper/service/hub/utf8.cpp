/*
 * Copies text while replacing ill-formed UTF-8. decodeUtf8Lossy walks the input and asks
 * sequenceLength about each position: a positive length is copied, a negative one is skipped and
 * replaced by a single U+FFFD. The length is never zero, so the walk always advances.
 */
#include "utf8.h"

namespace quenzit::helper {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

bool isContinuation(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

// Length of the well-formed sequence starting at `i`, or, when it is ill-formed, minus the
// length of its maximal subpart (at least 1).
int sequenceLength(std::string_view s, std::size_t i)
{
    const auto lead = static_cast<unsigned char>(s[i]);
    if (lead < 0x80)
        return 1;
    int need;
    unsigned char lo = 0x80;
    unsigned char hi = 0xBF;
    // 0xC0 and 0xC1 are left out because they could only begin overlong forms; the raised lower
    // bounds for 0xE0 and 0xF0 exclude the same.
    if (lead >= 0xC2 && lead <= 0xDF) {
        need = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        need = 2;
        if (lead == 0xE0)
            lo = 0xA0;
        else if (lead == 0xED)
            hi = 0x9F; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        need = 3;
        if (lead == 0xF0)
            lo = 0x90;
        else if (lead == 0xF4)
            hi = 0x8F; // nothing above U+10FFFF
    } else {
        return -1;
    }
    for (int k = 1; k <= need; ++k) {
        // For E2 82 41 the third byte fails at k = 2, so two bytes are replaced and 41 is read
        // afresh as "A".
        if (i + k >= s.size())
            return -k;
        const auto c = static_cast<unsigned char>(s[i + k]);
        const bool ok = k == 1 ? (c >= lo && c <= hi) : isContinuation(c);
        if (!ok)
            return -k;
    }
    return need + 1;
}

} // namespace

std::string decodeUtf8Lossy(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const int len = sequenceLength(bytes, i);
        if (len > 0) {
            out.append(bytes.substr(i, static_cast<std::size_t>(len)));
            i += static_cast<std::size_t>(len);
        } else {
            out.append(kReplacement);
            i += static_cast<std::size_t>(-len);
        }
    }
    return out;
}

} // namespace quenzit::helper
