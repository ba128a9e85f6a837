#pragma once

// One line of output, whatever text it carries. The client's log, its diagnostic log and the logs
// it exports, and the override-script evaluator's console write every line through here, so a text
// from a script, a subscription or the kernel (a thrown error, a proxy's name) can neither end the
// line it is in nor start one that reads as the client's own, nor steer the terminal that shows
// it. Header only, free of Qt, built for Windows with mingw as well.
#include "quenzit/text/utf8.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace quenzit {

// Whether a tab is escaped as well. A file whose every line stands alone (the diagnostic log, an
// exported log) keeps a tab a text holds: it ends nothing there and reads as written; a terminal's
// line escapes it with the rest.
enum class LineTab { escaped, kept };

// Appends `text` to `line`, mended as UTF-8 first (decodeUtf8Lossy: an ill-formed sequence becomes
// U+FFFD, so no stray byte is read by a terminal as a control of its own), with
//   - line feed, carriage return and tab written as \n, \r and \t (the tab kept with LineTab::kept);
//   - the other C0 controls (VT, FF, ESC among them) and DEL as \x and two hex digits: \x1b;
//   - U+0080 to U+009F (NEL among them) as \u and four hex digits: \u0085;
//   - the line and paragraph separators U+2028 and U+2029 as \u2028 and \u2029;
// hex digits in lower case. Everything else stays as it is, the backslash too: it ends nothing and
// steers nothing, and paths and rule patterns then read as they were written. So an escape in a
// line is not told apart from the same characters in the text, but a line is never taken for
// another. An escaped text holds nothing to escape: escaping it again changes nothing.
inline void appendOneLine(std::string& line, std::string_view text,
    EncodedSurrogate surrogates = EncodedSurrogate::eachByte, LineTab tab = LineTab::escaped)
{
    constexpr char hex[] = "0123456789abcdef";
    const std::string mended = decodeUtf8Lossy(text, surrogates);
    const std::string_view well(mended);
    line.reserve(line.size() + well.size());
    std::size_t copied = 0;
    const auto escape = [&](std::size_t at, std::size_t length, std::string_view escaped) {
        line.append(well.substr(copied, at - copied));
        line.append(escaped);
        copied = at + length;
    };
    for (std::size_t at = 0; at < well.size(); ++at) {
        const auto c = static_cast<unsigned char>(well[at]);
        if (c == '\n') {
            escape(at, 1, "\\n");
        } else if (c == '\r') {
            escape(at, 1, "\\r");
        } else if (c == '\t') {
            if (tab == LineTab::escaped)
                escape(at, 1, "\\t");
        } else if (c < 0x20 || c == 0x7F) {
            const char escaped[] = {'\\', 'x', hex[c >> 4], hex[c & 0xF]};
            escape(at, 1, std::string_view(escaped, sizeof escaped));
        } else if (c == 0xC2 && at + 1 < well.size() && static_cast<unsigned char>(well[at + 1]) <= 0x9F) {
            // Mended text: the byte after 0xC2 is a continuation byte, 0x80 at least.
            const auto code = static_cast<unsigned char>(well[at + 1]);
            const char escaped[] = {'\\', 'u', '0', '0', hex[code >> 4], hex[code & 0xF]};
            escape(at, 2, std::string_view(escaped, sizeof escaped));
            ++at;
        } else if (c == 0xE2 && well.substr(at, 3) == "\xE2\x80\xA8") {
            escape(at, 3, "\\u2028");
            at += 2;
        } else if (c == 0xE2 && well.substr(at, 3) == "\xE2\x80\xA9") {
            escape(at, 3, "\\u2029");
            at += 2;
        }
    }
    line.append(well.substr(copied));
}

// The text as one line, mended and escaped as appendOneLine does.
inline std::string oneLine(std::string_view text, LineTab tab = LineTab::escaped)
{
    std::string line;
    appendOneLine(line, text, EncodedSurrogate::eachByte, tab);
    return line;
}

} // namespace quenzit
