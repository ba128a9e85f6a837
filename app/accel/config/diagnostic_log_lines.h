#pragma once

#include "accel/config/diagnostic_lines.h"

namespace quenzit {

class DiagnosticLogService;

// The account client's diagnostic lines written to the app's diagnostic log.
class DiagnosticLogLines final : public DiagnosticLines {
public:
    explicit DiagnosticLogLines(DiagnosticLogService& log)
        : log_(log)
    { }

    void info(std::string_view module, std::string_view message) override;
    void warning(std::string_view module, std::string_view message) override;
    void error(std::string_view module, std::string_view message) override;

private:
    DiagnosticLogService& log_;
};

} // namespace quenzit
