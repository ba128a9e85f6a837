/*
 * Keeps the app's log lines in state and hands them to the file export. The hook set on the common
 * log passes each line to the holder, directly on the UI thread and by a queued call from other
 * threads, so the hook changes the list on one thread only.
 */
#include "providers/log_holders.h"

#include "common/log/common_print.h"
#include "common/utils.h"
#include "providers/log_export.h"
#include "providers/state_services.h"

#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <memory>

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
    // Lines added while the dialog is open go into a new copy of the list and are not exported.
    QCoro::Task<bool> exporting = exportLogLines(
        state().get(), *services.appPath, *services.picker, Utils(*services.clock).logFile());
    co_return co_await std::move(exporting);
}

void attachAppLogList(ProviderContainer& container, QObject* uiContext)
{
    // Held weakly so that the log hook does not keep the notifier alive.
    const std::weak_ptr<Logs> logs = container.notifier(logsProvider);
    QThread* const uiThread = uiContext->thread();
    commonPrint().attachLogList([logs, uiContext, uiThread](Log log) {
        const auto add = [logs](Log line) {
            if (const std::shared_ptr<Logs> alive = logs.lock())
                alive->add(std::move(line));
        };
        // The list is the UI thread's; a worker's line is queued there, behind the lines before it.
        if (QThread::currentThread() == uiThread) {
            add(std::move(log));
            return;
        }
        QMetaObject::invokeMethod(
            uiContext, [add, line = std::move(log)]() mutable { add(std::move(line)); },
            Qt::QueuedConnection);
    });
}

} // namespace quenzit
