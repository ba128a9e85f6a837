/*
 * Finds out the helper service's state and installs the service when it is not usable.
 * registerService asks checkService first, launches one elevated command line unless the service
 * already runs, then waits and repeats the same check. The shell, query, helper client, timers and
 * paths are held by reference, so they must outlive the Windows object.
 */
#include "core/service/windows.h"

#include "common/http/request.h"
#include "common/time/retry.h"
#include "common/time/sleep.h"
#include "core/service/service_command_line.h"

#include <memory>

namespace quenzit {

Windows::Windows(Collaborators c)
    : shell_(c.shell)
    , serviceQuery_(c.serviceQuery)
    , helper_(c.helper)
    , timers_(c.timers)
    , paths_(c.paths)
    , log_(std::move(c.log))
{ }

Windows* Windows::instance()
{
#ifdef _WIN32
    // The order of these statics matters: windows refers to shell and query, so they are built
    // before it and destroyed after it.
    static std::unique_ptr<WindowsShell> shell = makeShell32();
    static ProcessServiceQuery query(qtTimerSource());
    static Windows windows(Collaborators {
        *shell, query, Request::instance(), qtTimerSource(), AppPath::instance(), consoleCoreLog()});
    return &windows;
#else
    return nullptr;
#endif
}

bool Windows::isElevated()
{
    return shell_.isUserAnAdmin();
}

QCoro::Task<WindowsHelperServiceStatus> Windows::checkService()
{
    auto querying = serviceQuery_.query();
    const ServiceQueryOutput result = co_await std::move(querying);
    // A query stopped at its time limit also ends here, since it reports -1.
    if (result.exitCode != 0)
        co_return WindowsHelperServiceStatus::none;
    // The word alone is not enough: a service listed as running that does not answer the ping
    // counts as presence, which makes registerService delete and recreate it.
    if (result.output.contains(QLatin1String("RUNNING"))) {
        auto pinging = helper_.pingHelper();
        if (co_await std::move(pinging))
            co_return WindowsHelperServiceStatus::running;
    }
    co_return WindowsHelperServiceStatus::presence;
}

bool Windows::runas(const QString& program, const QString& parameters)
{
    const std::intptr_t result = shell_.runas(program, parameters);
    // Logged at warning level whether the launch was accepted or not.
    log_(LogLevel::warning, service_command_line::runasLogLine(program, parameters, result).toStdString());
    return service_command_line::runasAccepted(result);
}

QCoro::Task<bool> Windows::registerService()
{
    auto first = checkService();
    const WindowsHelperServiceStatus status = co_await std::move(first);
    if (status == WindowsHelperServiceStatus::running)
        co_return true;

    // The status decides whether the command line first kills and deletes the old service. A path
    // that installParameters refuses throws here, before anything is launched.
    const QString parameters = service_command_line::installParameters(paths_.helperPath(), status);
    const bool accepted = runas(QStringLiteral("cmd.exe"), parameters);

    // runas returns once the prompt is answered, not when the commands are done.
    auto settling = sleepFor(timers_, kInstallSettle);
    co_await std::move(settling);
    // Tells retry which outcome calls for another check: both none and presence do.
    auto notRunning = [](WindowsHelperServiceStatus s) { return s != WindowsHelperServiceStatus::running; };
    auto check = [this] { return checkService(); };
    auto checking = retry(timers_, notRunning, check, kChecks, kCheckInterval);
    const WindowsHelperServiceStatus last = co_await std::move(checking);
    // Both halves are needed: after a refused launch the checks still run, but the answer is false
    // whatever they find.
    co_return accepted&& last == WindowsHelperServiceStatus::running;
}

} // namespace quenzit
