/*
 * Forwards each diagnostic line unchanged to the application's log service, level for level, so
 * the account client depends only on the DiagnosticLines interface.
 */
#include "accel/config/diagnostic_log_lines.h"

#include "common/diagnostics/diagnostic_log_service.h"

namespace quenzit {

void DiagnosticLogLines::info(std::string_view module, std::string_view message)
{
    log_.info(module, message);
}

void DiagnosticLogLines::warning(std::string_view module, std::string_view message)
{
    log_.warning(module, message);
}

void DiagnosticLogLines::error(std::string_view module, std::string_view message)
{
    log_.error(module, message);
}

} // namespace quenzit
