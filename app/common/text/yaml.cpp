#include "common/text/yaml.h"
#include "common/text/text_parts.h"
#include "common/time/future_result.h"

#include <QCoro/QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <exception>
#include <variant>

namespace quenzit {

namespace {

// Readers stop looking for the colon of a key written in line after 1024 characters; longer keys
// are written as explicit keys ("? key" on a line of its own).
constexpr std::size_t kLongestInlineKey = 250;

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Characters of more than one byte in UTF-8 that are never written raw: those YAML 1.2 leaves
// out of its printable set (the C1 controls but U+0085, U+FFFE and U+FFFF), which make a
// conforming reader refuse the whole file, and U+0085, U+2028 and U+2029, which break lines for
// some readers, and U+FEFF, which is taken for a byte-order mark. Gives the length of the one at
// `i` and its code point, or 0.
std::size_t escapedCharacterAt(std::string_view text, std::size_t i, unsigned* codepoint = nullptr)
{
    const auto byte
        = [&text](std::size_t at) { return static_cast<unsigned>(static_cast<unsigned char>(text[at])); };
    const unsigned c = byte(i);
    unsigned found = 0;
    std::size_t length = 0;
    if (c == 0xC2 && i + 1 < text.size() && byte(i + 1) >= 0x80 && byte(i + 1) <= 0x9F) {
        found = byte(i + 1);
        length = 2;
    } else if ((c == 0xE2 || c == 0xEF) && i + 2 < text.size() && (byte(i + 1) & 0xC0u) == 0x80
        && (byte(i + 2) & 0xC0u) == 0x80) {
        found = ((c & 0x0Fu) << 12) | ((byte(i + 1) & 0x3Fu) << 6) | (byte(i + 2) & 0x3Fu);
        if (found == 0x2028 || found == 0x2029 || found == 0xFEFF || found == 0xFFFE || found == 0xFFFF)
            length = 3;
    }
    if (length != 0 && codepoint)
        *codepoint = found;
    return length;
}

bool isControl(unsigned char c)
{
    return c < 0x20 || c == 0x7F;
}

inline bool isAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

inline bool isWordCharacter(char c)
{
    return isAsciiLetter(c) || isDigit(c) || c == '-' || c == '_';
}

// The end of the run of printable ASCII from `i` on that a double-quoted scalar writes as it is:
// eight bytes at a time, with no byte below 0x20 or from 0x7F on and no '"' or '\\'. Inlined: most
// texts of a configuration are short, and a call per text cost more than the scan.
[[gnu::always_inline]] inline std::size_t plainAsciiRun(std::string_view text, std::size_t i)
{
    constexpr std::uint64_t ones = 0x0101010101010101ULL;
    constexpr std::uint64_t highs = 0x8080808080808080ULL;
    // Whether a byte of the word is below n (n at most 0x80): exact when asked of any byte, which
    // is all this needs; a zero byte is one below 1.
    const auto hasBelow
        = [](std::uint64_t word, std::uint64_t n) { return ((word - ones * n) & ~word & highs) != 0; };
    while (i + 8 <= text.size()) {
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + i, 8);
        if ((word & highs) != 0 || hasBelow(word, 0x20) || hasBelow(word ^ (ones * 0x7F), 1)
            || hasBelow(word ^ (ones * '"'), 1) || hasBelow(word ^ (ones * '\\'), 1))
            break;
        i += 8;
    }
    return i;
}

// How a double-quoted scalar writes each byte: as it is (0), escaped (1: controls, '"', '\\',
// DEL), or after a look at what follows (2: the lead bytes of the characters escapedCharacterAt
// finds).
// Texts are scanned a byte at a time, megabytes of them for a large configuration.
constexpr std::array<unsigned char, 256> kQuotedByteKinds = [] {
    std::array<unsigned char, 256> kinds {};
    for (int c = 0; c < 0x20; ++c)
        kinds[c] = 1;
    kinds['"'] = 1;
    kinds['\\'] = 1;
    kinds[0x7F] = 1;
    kinds[0xC2] = 2;
    kinds[0xE2] = 2;
    kinds[0xEF] = 2;
    return kinds;
}();

// The first byte from `i` on that a double-quoted scalar does not simply copy (its kind is not 0),
// or the text's size: words of plain ASCII at a time, the bytes of a word that is not one by one.
inline std::size_t nextSpecialByte(std::string_view text, std::size_t i)
{
    while (true) {
        i = plainAsciiRun(text, i);
        const std::size_t wordEnd = std::min(text.size(), i + 8);
        for (; i < wordEnd; ++i) {
            if (kQuotedByteKinds[static_cast<unsigned char>(text[i])] != 0)
                return i;
        }
        if (i == text.size())
            return i;
    }
}

// Digits with "_" separators, at least one digit; advances `i`.
bool readDigits(std::string_view s, std::size_t& i, bool (*digit)(char))
{
    bool any = false;
    while (i < s.size() && (digit(s[i]) || s[i] == '_')) {
        any = any || s[i] != '_';
        ++i;
    }
    return any;
}

bool isHex(char c)
{
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
bool isOctal(char c)
{
    return c >= '0' && c <= '7';
}
bool isBinary(char c)
{
    return c == '0' || c == '1';
}

// Whether a plain scalar reads as a number under YAML 1.1 or 1.2 (integers in any base,
// sexagesimal numbers, decimals with exponents, infinities and not-a-number).
bool readsAsNumber(std::string_view s)
{
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    const std::string_view rest = s.substr(i);
    static constexpr std::array<std::string_view, 6> special {".inf", ".Inf", ".INF", ".nan", ".NaN", ".NAN"};
    for (const auto word : special) {
        if (rest == word)
            return true;
    }
    if (rest.size() > 2 && rest[0] == '0') {
        std::size_t j = 2;
        bool (*digit)(char) = nullptr;
        if (rest[1] == 'x' || rest[1] == 'X')
            digit = isHex;
        else if (rest[1] == 'o' || rest[1] == 'O')
            digit = isOctal;
        else if (rest[1] == 'b' || rest[1] == 'B')
            digit = isBinary;
        if (digit)
            return readDigits(rest, j, digit) && j == rest.size();
    }
    std::size_t j = 0;
    const bool whole = readDigits(rest, j, isDigit);
    // Sexagesimal: 1:20, 190:20:30.15
    if (whole && j < rest.size() && rest[j] == ':') {
        while (j < rest.size() && rest[j] == ':') {
            ++j;
            const std::size_t start = j;
            while (j < rest.size() && isDigit(rest[j]))
                ++j;
            if (j == start || j - start > 2)
                return false;
        }
        if (j < rest.size() && rest[j] == '.') {
            ++j;
            readDigits(rest, j, isDigit);
        }
        return j == rest.size();
    }
    bool fraction = false;
    if (j < rest.size() && rest[j] == '.') {
        ++j;
        fraction = readDigits(rest, j, isDigit);
    }
    if (!whole && !fraction)
        return false;
    if (j < rest.size() && (rest[j] == 'e' || rest[j] == 'E')) {
        ++j;
        if (j < rest.size() && (rest[j] == '+' || rest[j] == '-'))
            ++j;
        if (!readDigits(rest, j, isDigit))
            return false;
    }
    return j == rest.size();
}

// A word of at most eight letters as one number, a byte a letter.
constexpr std::uint64_t packedWord(std::string_view word)
{
    std::uint64_t packed = 0;
    for (const char c : word)
        packed = packed << 8 | static_cast<unsigned char>(c);
    return packed;
}

// Words that plain read as null or a Boolean under YAML 1.1 or 1.2, and the merge and value keys.
// Every key of a configuration is checked: the word is compared once, in lower case, and only
// when it is written in lower case, capitalised or in upper case, the forms the readers take.
bool isReservedWord(std::string_view s)
{
    if (s.size() == 1)
        return s[0] == '~' || s[0] == 'y' || s[0] == 'Y' || s[0] == 'n' || s[0] == 'N' || s[0] == '=';
    if (s.size() < 2 || s.size() > 5)
        return false;
    if (s == "<<")
        return true;
    std::uint64_t lower = 0; // the word in lower case, a byte a letter
    bool restLower = true;
    bool restUpper = true;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        const bool upper = c >= 'A' && c <= 'Z';
        if (!upper && !(c >= 'a' && c <= 'z'))
            return false;
        lower = lower << 8 | static_cast<unsigned char>(upper ? c + ('a' - 'A') : c);
        if (i > 0) {
            restLower = restLower && !upper;
            restUpper = restUpper && upper;
        }
    }
    if (!restLower && !(restUpper && s[0] >= 'A' && s[0] <= 'Z'))
        return false;
    switch (lower) {
    case packedWord("no"):
    case packedWord("on"):
    case packedWord("yes"):
    case packedWord("off"):
    case packedWord("null"):
    case packedWord("true"):
    case packedWord("false"):
        return true;
    default:
        return false;
    }
}

// 2001-12-14 and everything that starts like it reads as a timestamp under YAML 1.1.
bool looksLikeDate(std::string_view s)
{
    std::size_t i = 0;
    while (i < s.size() && isDigit(s[i]))
        ++i;
    return i == 4 && i < s.size() && s[i] == '-' && i + 1 < s.size() && isDigit(s[i + 1]);
}

// The text being written: one buffer, written through a cursor, that doubles when full. With
// parts to hand on, each finished stretch of about kPartSize bytes is given as it is done, and an
// outgrown buffer goes to the parts to keep, since a part may still be read there.
class Output {
public:
    explicit Output(TextParts* parts)
        : parts_(parts)
    {
        text_.resize(kFirstSize);
        pos_ = text_.data();
        end_ = pos_ + text_.size();
        limit_ = end_;
    }

    void operator+=(char c)
    {
        if (pos_ == limit_)
            makeRoom(1);
        *pos_++ = c;
    }
    void operator+=(std::string_view text) { append(text.data(), text.size()); }
    void append(std::string_view text) { append(text.data(), text.size()); }
    void append(const char* data, std::size_t size)
    {
        if (static_cast<std::size_t>(limit_ - pos_) < size)
            makeRoom(size);
        std::memcpy(pos_, data, size);
        pos_ += size;
    }
    // The text between double quotes, for a text that needs no escapes.
    void appendQuotedAsIs(std::string_view text)
    {
        if (static_cast<std::size_t>(limit_ - pos_) < text.size() + 2)
            makeRoom(text.size() + 2);
        *pos_++ = '"';
        std::memcpy(pos_, text.data(), text.size());
        pos_ += text.size();
        *pos_++ = '"';
    }
    void append(std::size_t count, char c)
    {
        if (static_cast<std::size_t>(limit_ - pos_) < count)
            makeRoom(count);
        std::memset(pos_, c, count);
        pos_ += count;
    }

    // The text; it keeps its storage (never the small-string buffer), where the parts point.
    std::string finish()
    {
        const std::size_t written = this->written();
        if (parts_ && written > published_)
            parts_->part({text_.data() + published_, written - published_});
        text_.resize(written);
        return std::move(text_);
    }

    // After a failure: the parts given may still be read.
    void abandon() noexcept
    {
        if (parts_)
            parts_->keep(std::move(text_));
    }

private:
    static constexpr std::size_t kFirstSize = 4096;
    static constexpr std::size_t kPartSize = 128 * 1024;
    static constexpr std::size_t kStretch = 64 * 1024;

    std::size_t written() const { return static_cast<std::size_t>(pos_ - text_.data()); }

    // Hands on a finished part when one is due and makes room for `size` more bytes; the cursor
    // stays at or before the limit once they are written.
    void makeRoom(std::size_t size)
    {
        const std::size_t written = this->written();
        if (parts_ && written - published_ >= kPartSize) {
            parts_->part({text_.data() + published_, written - published_});
            published_ = written;
        }
        if (static_cast<std::size_t>(end_ - pos_) < size) {
            if (text_.capacity() - written < size)
                grow(written + size);
            // The string zeroes what it is resized over: a stretch at a time as the text reaches
            // it, while the bytes written over it right after are still in the cache, and never
            // the whole of a doubled buffer's unused end.
            text_.resize(std::min(text_.capacity(), std::max(written + size, text_.size() + kStretch)));
            pos_ = text_.data() + written;
            end_ = text_.data() + text_.size();
        }
        const std::size_t partEnd = parts_ ? std::min(text_.size(), published_ + kPartSize) : text_.size();
        limit_ = std::max(text_.data() + partEnd, pos_ + size);
    }

    void grow(std::size_t needed)
    {
        const std::size_t written = this->written();
        std::string next;
        next.reserve(std::max(text_.capacity() * 2, needed));
        next.append(text_.data(), written);
        if (parts_)
            parts_->keep(std::move(text_));
        text_ = std::move(next);
    }

    std::string text_;
    char* pos_ = nullptr;
    char* end_ = nullptr;
    char* limit_ = nullptr;
    TextParts* parts_;
    std::size_t published_ = 0;
};

void appendSpaces(Output& out, std::size_t count)
{
    out.append(count, ' ');
}

// A line break and the next line's indentation, in one append: written before every entry.
void appendLineBreak(Output& out, std::size_t indent)
{
    static constexpr std::string_view kBreakAndSpaces
        = "\n                                                               "
          "                                                                ";
    if (indent < kBreakAndSpaces.size()) {
        out.append(kBreakAndSpaces.data(), indent + 1);
        return;
    }
    out += '\n';
    appendSpaces(out, indent);
}

template <class Out> void appendHexEscape(Out& out, char prefix, unsigned value, int digits)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    out += '\\';
    out += prefix;
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
        out += hex[(value >> shift) & 0xF];
}

// Appends the text as a double-quoted scalar with escapes; `special` is the first byte that is not
// simply copied (nextSpecialByte), when the caller has looked for it already.
template <class Out>
void appendQuotedTo(Out& out, std::string_view text, std::size_t special = std::string_view::npos)
{
    out += '"';
    std::size_t plainStart = 0;
    auto flush = [&](std::size_t upTo) { out.append(text.substr(plainStart, upTo - plainStart)); };
    std::size_t i = special == std::string_view::npos ? nextSpecialByte(text, 0) : special;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (kQuotedByteKinds[c] == 2) {
            unsigned codepoint = 0;
            const std::size_t length = escapedCharacterAt(text, i, &codepoint);
            if (length == 0) {
                i = nextSpecialByte(text, i + 1);
                continue;
            }
            flush(i);
            appendHexEscape(out, 'u', codepoint, 4);
            plainStart = i + length;
            i = nextSpecialByte(text, plainStart);
            continue;
        }
        flush(i);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            appendHexEscape(out, 'x', c, 2);
            break;
        }
        plainStart = i + 1;
        i = nextSpecialByte(text, plainStart);
    }
    flush(text.size());
    out += '"';
}

template <class Out> void appendKeyTo(Out& out, std::string_view key)
{
    if (Yaml::isPlainKey(key))
        out += key;
    else
        appendQuotedTo(out, key);
}

void appendNumber(Output& out, const Json& value)
{
    std::array<char, 32> buffer {};
    char* const begin = buffer.data();
    char* const limit = begin + buffer.size();
    if (value.is_number_unsigned()) {
        out.append(begin,
            static_cast<std::size_t>(std::to_chars(begin, limit, value.get<std::uint64_t>()).ptr - begin));
        return;
    }
    if (value.is_number_integer()) {
        out.append(begin,
            static_cast<std::size_t>(std::to_chars(begin, limit, value.get<std::int64_t>()).ptr - begin));
        return;
    }
    const double number = value.get<double>();
    if (std::isnan(number)) {
        out += ".nan";
    } else if (std::isinf(number)) {
        out += number < 0 ? "-.inf" : ".inf";
    } else {
        // The JSON form is the shortest text that reads back as the same double and always shows
        // a fraction or an exponent, so it never reads back as an integer. YAML 1.1 readers take
        // an exponent without a fraction ("1e+300") for text; "1.0e+300" is a number to all.
        std::string text = value.dump();
        const std::size_t exponent = text.find_first_of("eE");
        if (exponent != std::string::npos && text.find('.') == std::string::npos)
            text.insert(exponent, ".0");
        out += text;
    }
}

void appendText(Output& out, std::string_view text, std::size_t indent)
{
    if (text.empty()) {
        out += "\"\"";
        return;
    }
    // Most texts hold nothing to escape, and so no line break either: one look settles both.
    const std::size_t special = nextSpecialByte(text, 0);
    if (special == text.size()) {
        out.appendQuotedAsIs(text);
        return;
    }
    // A literal at the top of the document would sit at column 0, where "---" ends the document.
    if (indent == 0 || text.find('\n', special) == std::string_view::npos || !Yaml::fitsBlockLiteral(text)) {
        appendQuotedTo(out, text, special);
        return;
    }
    const bool keep = text.back() == '\n';
    out += keep ? "|" : "|-";
    std::string_view content = keep ? text.substr(0, text.size() - 1) : text;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = content.find('\n', start);
        const std::string_view line
            = content.substr(start, end == std::string_view::npos ? end : end - start);
        out += '\n';
        if (!line.empty()) {
            appendSpaces(out, indent);
            out += line;
        }
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
}

// Whether keys are plain, remembered by the key's place: its mapping's depth and its position in
// the mapping. The mappings of a list (proxies, groups) repeat the same keys in the same order, and
// comparing a key with the one last seen at its place costs less than checking it again. A place
// holds a view of a key of the value being written, which stays unchanged while it is written.
class KeyMemo {
public:
    bool isPlain(std::string_view key, std::size_t indent, std::size_t position)
    {
        Slot& slot = slots_[(indent / 2 % kDepths) * kPositions + position % kPositions];
        if (!slot.known || slot.key != key) {
            slot.key = key;
            slot.plain = Yaml::isPlainKey(key);
            slot.known = true;
        }
        return slot.plain;
    }

private:
    static constexpr std::size_t kDepths = 8;
    static constexpr std::size_t kPositions = 16;
    struct Slot {
        std::string_view key;
        bool plain = false;
        bool known = false;
    };
    std::array<Slot, kDepths * kPositions> slots_ {};
};

bool isNonEmptyContainer(const Json& value)
{
    return (value.is_object() || value.is_array()) && !value.empty();
}

void appendNode(Output& out, KeyMemo& keys, const Json& value, std::size_t indent);

// Writes what follows a key or a list marker: a scalar or an empty container on the same line,
// a non-empty container from the next line on.
void appendValue(Output& out, KeyMemo& keys, const Json& value, std::size_t indent, bool afterKey)
{
    if (afterKey && isNonEmptyContainer(value)) {
        appendLineBreak(out, indent);
    } else if (afterKey) {
        out += ' ';
    }
    appendNode(out, keys, value, indent);
}

// Writes the node from the current position; its further lines are indented by `indent`.
void appendNode(Output& out, KeyMemo& keys, const Json& value, std::size_t indent)
{
    switch (value.type()) {
    case Json::value_t::object: {
        if (value.empty()) {
            out += "{}";
            return;
        }
        std::size_t position = 0;
        // The mapping's own entries: the library's item view makes an object per entry.
        for (const auto& [key, item] : value.get_ref<const Json::object_t&>()) {
            if (position != 0) {
                appendLineBreak(out, indent);
            }
            if (key.size() > kLongestInlineKey) {
                out += "? ";
                appendQuotedTo(out, key);
                appendLineBreak(out, indent);
            } else if (keys.isPlain(key, indent, position)) {
                out += key;
            } else {
                appendQuotedTo(out, key);
            }
            ++position;
            out += ':';
            appendValue(out, keys, item, indent + 2, true);
        }
        return;
    }
    case Json::value_t::array: {
        if (value.empty()) {
            out += "[]";
            return;
        }
        bool first = true;
        for (const auto& item : value) {
            if (!first) {
                appendLineBreak(out, indent);
            }
            first = false;
            out += "- ";
            appendNode(out, keys, item, indent + 2);
        }
        return;
    }
    case Json::value_t::string:
        appendText(out, value.get_ref<const std::string&>(), indent);
        return;
    case Json::value_t::boolean:
        out += value.get<bool>() ? "true" : "false";
        return;
    case Json::value_t::null:
    case Json::value_t::discarded:
        out += "null";
        return;
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
        appendNumber(out, value);
        return;
    case Json::value_t::binary:
        appendText(out, value.dump(), indent);
        return;
    }
}

} // namespace

bool Yaml::isPlainKey(std::string_view key)
{
    if (key.empty() || key.size() > kLongestInlineKey)
        return false;
    // Most keys of a configuration are words ("name", "proxy-groups", "ws-opts"): a letter, then
    // letters, digits, '-' and '_'. Such a key is plain unless it is one of the reserved words,
    // all of which are letters and at most five long.
    if (isAsciiLetter(key.front())) {
        std::size_t i = 1;
        while (i < key.size() && isWordCharacter(key[i]))
            ++i;
        if (i == key.size())
            return key.size() > 5 || !isReservedWord(key);
    }
    static constexpr std::string_view indicators = "-?:,[]{}#&*!|>'\"%@`";
    if (indicators.find(key.front()) != std::string_view::npos)
        return false;
    if (isBlank(key.front()) || isBlank(key.back()) || key.back() == ':')
        return false;
    if (key.starts_with("..."))
        return false;
    for (std::size_t i = 0; i < key.size(); ++i) {
        const char c = key[i];
        if (isControl(static_cast<unsigned char>(c)) || escapedCharacterAt(key, i) != 0)
            return false;
        if (c == ':' && i + 1 < key.size() && isBlank(key[i + 1]))
            return false;
        if (c == '#' && isBlank(key[i - 1]))
            return false;
    }
    if (isReservedWord(key))
        return false;
    const char first = key.front();
    if (isDigit(first) || first == '+' || first == '.')
        return !readsAsNumber(key) && !looksLikeDate(key);
    return true;
}

void Yaml::appendKey(std::string& out, std::string_view key)
{
    appendKeyTo(out, key);
}

void Yaml::appendQuoted(std::string& out, std::string_view text)
{
    appendQuotedTo(out, text);
}

bool Yaml::fitsBlockLiteral(std::string_view text)
{
    if (text.empty() || text.ends_with("\n\n"))
        return false;
    bool seenContent = false;
    bool lineStart = true;
    std::size_t lastLineStart = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            lineStart = true;
            lastLineStart = i + 1;
            continue;
        }
        if ((isControl(c) && c != '\t') || escapedCharacterAt(text, i) != 0)
            return false;
        // The first line with content fixes the indentation: it may not start with a blank.
        if (lineStart && !seenContent && isBlank(text[i]))
            return false;
        lineStart = false;
        seenContent = true;
    }
    if (!seenContent)
        return false;
    // A last line of blanks only would be taken for trailing space of the literal.
    std::string_view last = text.substr(lastLineStart);
    if (text.back() == '\n') {
        const std::string_view body = text.substr(0, text.size() - 1);
        last = body.substr(body.rfind('\n') == std::string_view::npos ? 0 : body.rfind('\n') + 1);
    }
    if (!last.empty() && last.find_first_not_of(" \t") == std::string_view::npos)
        return false;
    return true;
}

std::string Yaml::encode(const Json& value, TextParts* parts) const
{
    Output out(parts);
    KeyMemo keys;
    try {
        appendNode(out, keys, value, 0);
        out += '\n';
    } catch (...) {
        out.abandon();
        throw;
    }
    return out.finish();
}

const Yaml& yaml()
{
    static const Yaml instance;
    return instance;
}

QCoro::Task<std::string> encodeYamlTask(Json value)
{
    using Outcome = std::variant<std::string, std::exception_ptr>;
    QFuture<Outcome> encoding = QtConcurrent::run([value = std::move(value)]() -> Outcome {
        try {
            return yaml().encode(value);
        } catch (...) {
            return std::current_exception();
        }
    });
    // Taken, not copied: the text is megabytes for a large configuration.
    Outcome outcome = co_await takeFutureResult(std::move(encoding));
    if (auto* error = std::get_if<std::exception_ptr>(&outcome))
        std::rethrow_exception(*error);
    co_return std::move(std::get<std::string>(outcome));
}

} // namespace quenzit
