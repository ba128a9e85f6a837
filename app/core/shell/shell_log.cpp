/*
 * Makes a sink that passes each line to the DiagnosticLogService method for its level. The sink
 * holds no state: it looks the service up on every call.
 */
#include "core/shell/shell_log.h"

namespace quenzit {

DiagnosticSink processDiagnosticLog()
{
    return [](DiagnosticLogLevel level, std::string_view module, std::string_view message) {
        auto& service = DiagnosticLogService::instance();
        switch (level) {
        case DiagnosticLogLevel::info:
            service.info(module, message);
            break;
        case DiagnosticLogLevel::warning:
            service.warning(module, message);
            break;
        case DiagnosticLogLevel::error:
            service.error(module, message);
            break;
        }
    };
}

} // namespace quenzit
