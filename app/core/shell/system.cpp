/*
 * Finds out whether administrator rights are at hand, tries to gain them through the helper
 * service, and closes or hides the window when the app exits or goes back. The process and version
 * calls sit behind replaceable functions, which the constructor fills with the real ones where
 * they are left unset.
 */
#include "core/shell/system.h"

#include "common/system/process_control.h"

namespace quenzit {

System::System(Windows* windows)
    : System(windows, Shell {})
{ }

System::System(Windows* windows, Shell shell)
    : windows_(windows)
    , shell_(std::move(shell))
{
    if (!shell_.exitProcess)
        shell_.exitProcess = exitProcess;
    if (!shell_.osVersion)
        shell_.osVersion = operatingSystemMajorVersion;
}

System& System::instance()
{
    static System system(
        Windows::instance(), Shell {&Window::instance(), exitProcess, operatingSystemMajorVersion});
    return system;
}

std::int64_t System::version() const
{
    return shell_.osVersion();
}

void System::exit()
{
    if (shell_.window)
        shell_.window->close();
    shell_.exitProcess(0);
}

void System::back()
{
    if (shell_.window)
        shell_.window->hide();
}

QCoro::Task<bool> System::checkIsAdmin()
{
    if (!windows_)
        co_return false;
    // An elevated app needs no service query, so the helper is asked only when this is false.
    if (windows_->isElevated())
        co_return true;
    auto checking = windows_->checkService();
    co_return co_await std::move(checking) == WindowsHelperServiceStatus::running;
}

QCoro::Task<AuthorizeCode> System::authorizeCore()
{
    // A std::exception from either call ends in the error answer below, as does a refused
    // registration.
    try {
        auto checking = checkIsAdmin();
        if (co_await std::move(checking))
            co_return AuthorizeCode::none;
        if (!windows_)
            co_return AuthorizeCode::error;
        auto registering = windows_->registerService();
        if (co_await std::move(registering))
            co_return AuthorizeCode::success;
    } catch (const std::exception&) { }
    co_return AuthorizeCode::error;
}

} // namespace quenzit
