/*
 * Builds the account services, connects them to one another and holds the one module the process
 * uses. The bootstrap configuration gives the API client its address, and the login gives it the
 * authorization. init loads that configuration, and attachShell adds the subscription service on
 * top, so subscription calls give nothing before it. install swaps the process-wide module and
 * moves the diagnostic report's account reader along with it.
 */
#include "accel/accel_module.h"

#include "accel/config/accel_build_settings.h"
#include "accel/displayed_delay.h"
#include "common/diagnostics/system_diagnostic_facts.h"
#include "common/time/with_timeout.h"
#include "providers/global_state.h"

#include <QString>

#include <utility>

namespace quenzit {

namespace {

std::unique_ptr<AccelModule>& installed()
{
    // Built on first use. A module still held at exit would be destroyed with the other statics,
    // so install has to be called with null before the application object goes.
    static std::unique_ptr<AccelModule> module;
    return module;
}

} // namespace

AccelModule::AccelModule(PreferencesStore& preferences, DiagnosticLines& diagnostics, Options options)
    : preferences_(preferences)
    , diagnostics_(diagnostics)
{
    // A collaborator missing from the options falls back to the process-wide one. The services
    // keep references to these objects, so those passed in must outlive the module.
    CommonPrint& print = options.print ? *options.print : commonPrint();
    Clock& clock = options.clock ? *options.clock : systemClock();
    TimerSource& timers = options.timers ? *options.timers : qtTimerSource();

    configClient_ = std::make_unique<DirectHttpClient>();
    cipher_ = std::make_unique<EccCipher>(
        options.configPrivateKey.value_or(AccelBuildSettings::configPrivateKey()));
    appConfig_ = std::make_unique<AppConfigService>(*configClient_, *cipher_, diagnostics,
        options.settings.value_or(AppConfigService::Settings::fromBuild()), clock, timers);
    protector_ = options.protector ? std::move(options.protector) : DataProtector::platformDefault();
    auth_ = std::make_unique<AuthService>(preferences, *protector_, std::move(options.authDebug));
    transport_ = std::make_unique<QtApiTransport>(options.network, timers, options.limits);
    // The address is asked for through a callback, so a configuration that arrives later applies
    // without rebuilding the client. Capturing this works because the module can be neither copied
    // nor moved.
    api_ = std::make_unique<ApiClient>(
        *transport_, [this] { return appConfig_->apiBaseUrl(); }, *auth_, diagnostics, print, clock);
    userApi_ = std::make_unique<UserApi>(*api_, *auth_, print);
    siteConfig_ = std::make_unique<SiteConfigService>(*api_);
    // launcher_ is never null, because refusingLauncher_ is a member and lives as long as the
    // module.
    launcher_ = options.launcher ? options.launcher : &refusingLauncher_;
    timers_ = &timers;
    clock_ = &clock;
    packageVersion_ = std::move(options.packageVersion);
    captchaScriptHost_ = options.captchaScriptHost.value_or(AccelBuildSettings::recaptchaHost());
}

AuthServices AccelModule::authServices()
{
    return {userApi_.get(), siteConfig_.get(), timers_, launcher_, captchaScriptHost_};
}

AccelModule::~AccelModule() = default;

SubscriptionService& AccelModule::attachShell(SubscriptionShell& shell)
{
    // A second call builds the new service first and then destroys the old one, which ends
    // references returned earlier.
    subscription_ = std::make_unique<SubscriptionService>(*api_, shell, preferences_, diagnostics_, *clock_);
    return *subscription_;
}

QCoro::Task<> AccelModule::init()
{
    try {
        // Named first: GCC 12 can destroy a temporary task twice inside co_await.
        auto waiting = withTimeout<std::optional<AppConfig>>(
            *timers_, appConfig_->fetchConfig(), kInitWait, [] { return std::optional<AppConfig> {}; });
        co_await std::move(waiting);
    } catch (...) {
        // Without a configuration the gate's own fetch decides what the user sees.
    }
}

QCoro::Task<std::optional<UpdateCheckResult>> AccelModule::checkForUpdate()
{
    co_await appConfig_->fetchConfig();
    std::string version;
    // The caller's source wins over GlobalState; with neither, the comparison gets an empty
    // version.
    if (packageVersion_)
        version = packageVersion_();
    else if (GlobalState::instance().hasPackageInfo())
        version = GlobalState::instance().packageInfo().version;
    co_return appConfig_->checkForUpdate(version);
}

QCoro::Task<std::optional<std::pair<QByteArray, Profile>>> AccelModule::fetchLatestSubscription(
    Profile profile)
{
    if (!subscription_)
        co_return std::nullopt;
    co_return co_await subscription_->fetchLatestSubscription(std::move(profile));
}

AccelModule* AccelModule::install(std::unique_ptr<AccelModule> module)
{
    SystemDiagnosticFacts& facts = SystemDiagnosticFacts::instance();
    // The reader holds a bare pointer to the old module, so it is cleared before the assignment
    // below destroys that module.
    facts.setAccountReader({});
    installed() = std::move(module);
    // The profiles page refreshes through the installed module's subscription service.
    setAccountProfileRefreshLookup(
        []() -> AccountProfileRefresh* { return SubscriptionService::instance(); });
    // After null nothing is attached, and the report is left without an account reader.
    if (installed())
        installed()->attachTo(facts);
    return installed().get();
}

AccelModule* AccelModule::instance()
{
    return installed().get();
}

DiagnosticAccountInfo AccelModule::accountFacts() const
{
    return {QString::fromStdString(appConfig_->apiBaseUrl()), appConfig_->config().has_value(),
        auth_->isLoggedIn()};
}

void AccelModule::attachTo(SystemDiagnosticFacts& facts) const
{
    facts.setAccountReader([this] { return accountFacts(); });
}

std::optional<std::int64_t> AccelModule::getDisplayedDelay(
    std::optional<std::int64_t> measured, std::string_view proxyName, std::string_view testUrl)
{
    AccelModule* module = instance();
    if (!module)
        return measured;
    const AppConfigService& config = module->appConfig();
    return displayedDelay(
        measured, proxyName, testUrl, config.latencyReductionPct(), config.minLatencyThresholdMs());
}

} // namespace quenzit
