/*
 * Reports whether the kernel can have administrator rights and, on request, registers the helper
 * service when they are missing.
 */
#include "core/system.h"

namespace quenzit {

System& System::instance()
{
    static System system(Windows::instance());
    return system;
}

QCoro::Task<bool> System::checkIsAdmin()
{
    if (!windows_)
        co_return false;
    // An elevated app needs no helper, so the service is not queried.
    if (windows_->isElevated())
        co_return true;
    auto checking = windows_->checkService();
    co_return co_await std::move(checking) == WindowsHelperServiceStatus::running;
}

QCoro::Task<AuthorizeCode> System::authorizeCore()
{
    // An exception from the check or the registration also ends as an error code.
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
