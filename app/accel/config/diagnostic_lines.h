#pragma once

#include <string_view>

namespace quenzit {

// Where the account client writes its diagnostic lines: one line per call, under a module name.
// The application's diagnostic log implements it; tests record the lines.
class DiagnosticLines {
public:
    virtual ~DiagnosticLines() = default;

    virtual void info(std::string_view module, std::string_view message) = 0;
    virtual void warning(std::string_view module, std::string_view message) = 0;
    virtual void error(std::string_view module, std::string_view message) = 0;
};

} // namespace quenzit
