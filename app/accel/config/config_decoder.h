#pragma once

#include "common/json/json_reader.h"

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
    ConfigDecoder(const EccCipher& cipher, DiagnosticLines& log);

    // `text` without surrounding white space. Gives a JSON object.
    Json decode(std::string_view text) const;

private:
    Json decipherObject(std::string_view text) const;

    const EccCipher& cipher_;
    DiagnosticLines& log_;
};

} // namespace quenzit
