#include "providers/log_holders.h"

#include "common/utils.h"
#include "providers/log_export.h"
#include "providers/state_services.h"

namespace quenzit {

void Logs::add(Log log)
{
    if (!mounted()) {
        return;
    }
    setState(state().with([&](FixedList<Log>& copy) { copy.add(std::move(log)); }));
}

QCoro::Task<bool> Logs::exportLogs()
{
    const StateServices services = ref().read(stateServicesProvider);
    if (!services.appPath || !services.picker) {
        throw StateError("the log export has no paths or dialogs");
    }
    QCoro::Task<bool> exporting = exportLogLines(
        state().get(), *services.appPath, *services.picker, Utils(*services.clock).logFile());
    co_return co_await std::move(exporting);
}

} // namespace quenzit
