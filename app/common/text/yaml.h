#pragma once

#include "common/json/json_reader.h"

#include <QCoro/QCoroTask>

#include <string>
#include <string_view>

namespace quenzit {

class TextParts;

// Writes JSON values as block-style YAML, the form of the kernel configuration file:
// - a mapping is one "key: value" line per entry in the mapping's order; a non-empty mapping or
//   list value starts on the next line, and every further line of a value is indented by two
//   spaces; an empty mapping is "{}", an empty list "[]";
// - a list is one "- item" line per item, further lines of the item indented by two spaces;
// - texts are double-quoted ("" when empty), or a block literal ("|" when the text ends with one
//   line break, "|-" otherwise) when they hold line breaks that the literal carries exactly;
// - numbers in decimal, true, false and null.
//
// Everything written reads back as the same value: keys are plain only where the plain form
// reads back as the same text, and every text a literal would change is double-quoted with
// escapes. No character outside YAML 1.2's printable set is written raw, and a float with an
// exponent always has a fraction, so YAML 1.1 readers take it for a number too.
class Yaml {
public:
    // With `parts`, each finished part of the text is handed to them as it is written.
    std::string encode(const Json& value, TextParts* parts = nullptr) const;

    // Appends the key as written in front of its colon: plain or double-quoted.
    static void appendKey(std::string& out, std::string_view key);
    // Whether the key reads back as the same text when written plain.
    static bool isPlainKey(std::string_view key);
    // Appends the text as a double-quoted scalar with escapes.
    static void appendQuoted(std::string& out, std::string_view text);
    // Whether a block literal with automatic indentation carries the text exactly.
    static bool fitsBlockLiteral(std::string_view text);
};

// The one shared writer.
const Yaml& yaml();

// Encodes on a worker thread with a copy of the value; resumes on the calling thread, which must
// run a Qt event loop.
QCoro::Task<std::string> encodeYamlTask(Json value);

} // namespace quenzit
