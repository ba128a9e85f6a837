/*
 * Gathers what the account screens need from the installed module into one bundle. installed()
 * copies plain pointers at once, while its controller and subscription callbacks look their target
 * up at each call, so a call made while the target is absent does nothing. Without a module the
 * bundle keeps its defaults, null pointers and empty callbacks, which is why print() and
 * openInBrowser() test what they use.
 */
#include "accel/views/common/account_services.h"

#include "accel/accel_module.h"
#include "accel/config/accel_build_settings.h"
#include "accel/config/app_config.h"
#include "accel/controller/accel_controller.h"
#include "accel/subscription/subscription_service.h"
#include "accel/views/common/account_changes.h"
#include "common/system/clipboard_writer.h"
#include "common/system/url_launcher.h"
#include "common/time/clock.h"
#include "common/time/run_detached.h"
#include "common/time/timer_source.h"

#include <QDebug>

namespace quenzit {

namespace {

// A free function, because the coroutine frame keeps its own copy of the parameter; the captures
// of a temporary lambda would be gone once it suspends.
QCoro::Task<> accountScreensDetachedImport(SubscriptionService* service)
{
    co_await service->autoImportSubscription();
}

} // namespace

AccountScreenServices AccountScreenServices::installed()
{
    AccountScreenServices services;
    AccelModule* module = AccelModule::instance();
    if (!module)
        return services;
    const AuthServices auth = module->authServices();
    services.api = &module->api();
    services.userApi = &module->userApi();
    services.timers = auth.timers ? auth.timers : &qtTimerSource();
    services.launcher = auth.launcher;
    services.clock = &systemClock();
    services.clipboard = installedClipboard();
    services.changes = &AccountChanges::instance();
    services.toPage = [](PageLabel label) {
        if (AccelController* controller = AccelController::instance())
            controller->toPage(label);
    };
    services.startImport = [] {
        if (SubscriptionService* service = SubscriptionService::instance())
            runDetached(accountScreensDetachedImport(service));
    };
    services.forceRefreshSubscription = []() -> QCoro::Task<bool> {
        SubscriptionService* service = SubscriptionService::instance();
        if (!service)
            co_return false;
        co_return co_await service->forceRefreshAndReplaceSubscription();
    };
    services.updateStatus = [](bool isStart) -> QCoro::Task<> {
        if (AccelController* controller = AccelController::instance())
            co_await controller->updateStatus(isStart);
    };
    services.changeMode = [](Mode mode) {
        if (AccelController* controller = AccelController::instance())
            controller->changeMode(mode);
    };
    services.setTunEnable = [](bool enable) {
        if (AccelController* controller = AccelController::instance())
            controller->setTunEnable(enable);
    };
    // Unlike the callbacks above, this one keeps the module pointer found at the start, so it must
    // not be called after the module is destroyed.
    services.remoteConfig = [module]() -> const AppConfig* {
        const auto& config = module->appConfig().config();
        return config ? &*config : nullptr;
    };
    services.imageHost = AccelBuildSettings::imageHost();
    services.console = [](std::string_view line) {
        // The length is passed along because a string_view need not end in a null character.
        qDebug().noquote() << QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
    };
    return services;
}

void AccountScreenServices::print(std::string_view line) const
{
    if (console)
        console(line);
}

// The tests run left to right and stop at the first failure, so the launcher is never asked about
// an address that is no web address.
bool AccountScreenServices::openInBrowser(const std::string& url) const
{
    // Addresses come from the service: only a web page is ever handed on.
    return launcher && UrlLauncher::isWebUrl(url) && launcher->canLaunch(url) && launcher->launch(url);
}

std::string unopenedLinkText(const std::string& url)
{
    return "无法打开链接: " + url;
}

} // namespace quenzit
