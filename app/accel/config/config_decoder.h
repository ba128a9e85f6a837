#pragma once

#include "common/json/json_reader.h"

#include <optional>
#include <string>
#include <string_view>

namespace quenzit {

class DiagnosticLines;
class EccCipher;

// Turns the body of a bootstrap download into its JSON document. The body may be the document
// itself, its Base64 form, a Base64 wrapper {"encrypted": ...} around the enciphered document, or
// the enciphered document alone. A wrapper whose member cannot be opened stands for the document
// itself (with a warning under "OSS"); every other failure raises.
class ConfigDecoder {
public:
    struct Document {
        Json json; // a JSON object
        // Why the wrapper's "encrypted" member could not be opened, when the wrapper itself stands
        // for the document.
        std::optional<std::string> unopenedWrapper;
    };

    ConfigDecoder(const EccCipher& cipher, DiagnosticLines& log);

    // `text` without surrounding white space.
    Document decode(std::string_view text) const;

private:
    Json decipherObject(std::string_view text) const;

    const EccCipher& cipher_;
    DiagnosticLines& log_;
};

} // namespace quenzit
