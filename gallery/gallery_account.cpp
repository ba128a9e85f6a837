#include "gallery_account.h"

#include "accel/auth/forgot_password_controller.h"
#include "accel/auth/login_controller.h"
#include "accel/auth/recaptcha_session.h"
#include "accel/auth/register_controller.h"
#include "accel/config/diagnostic_lines.h"
#include "accel/views/common/account_services.h"
#include "accel/views/common/payment_waiting_controller.h"
#include "accel/views/home_view/accel_home_controller.h"
#include "accel/views/plans_view/plans_controller.h"
#include "accel/views/profile_view/profile_controller.h"
#include "accel/views/profile_view/reset_traffic_sheet_controller.h"
#include "accel/views/traffic_view/traffic_controller.h"
#include "common/time/await_blocking.h"

#include "fake_account_service.h"

#include <QJsonDocument>

namespace quenzit {

// The gallery keeps no diagnostic log.
class SilentDiagnosticLines final : public DiagnosticLines {
public:
    void info(std::string_view, std::string_view) override { }
    void warning(std::string_view, std::string_view) override { }
    void error(std::string_view, std::string_view) override { }
};

namespace {

Json toJson(const QJSValue& value)
{
    const QByteArray text = QJsonDocument::fromVariant(value.toVariant()).toJson(QJsonDocument::Compact);
    return Json::parse(text.toStdString(), nullptr, false);
}

} // namespace

GalleryAccount::GalleryAccount()
    : lines_(std::make_unique<SilentDiagnosticLines>())
    , fake_(std::make_unique<account::FakeAccountService>())
{ }

GalleryAccount::~GalleryAccount()
{
    // Controllers and captcha servers go before the module and the fake they use.
    for (QObject* child : owned_.children())
        delete child;
}

bool GalleryAccount::start()
{
    if (!fake_->listen())
        return false;
    AccelModule::Options options;
    options.settings = AppConfigService::Settings {{fake_->configUrl()}, "", ""};
    options.configPrivateKey = fake_->privateKey();
    options.protector = std::make_unique<MarkingDataProtector>();
    options.launcher = &launcher_;
    options.captchaScriptHost = "https://captcha.invalid";
    module_ = std::make_unique<AccelModule>(store_, *lines_, std::move(options));
    return awaitBlocking(module_->appConfig().fetchConfig()).has_value();
}

void GalleryAccount::answer(const QString& route, int status, const QJSValue& json)
{
    account::RouteScript script;
    script.status = status;
    script.body = toJson(json).dump();
    script.headers = {{"Content-Type", "application/json"}};
    fake_->script(route.toStdString(), std::move(script));
}

void GalleryAccount::siteConfig(const QJSValue& members)
{
    const Json changes = toJson(members);
    if (changes.is_object())
        fake_->data().siteConfig.update(changes);
}

void GalleryAccount::reset()
{
    fake_->clearScripts();
    fake_->release();
    for (QObject* child : owned_.children())
        child->deleteLater();
}

QObject* GalleryAccount::loginController()
{
    return new LoginController(module_->authServices(), &owned_);
}

QObject* GalleryAccount::registerController()
{
    return new RegisterController(module_->authServices(), &owned_);
}

QObject* GalleryAccount::forgotPasswordController()
{
    return new ForgotPasswordController(module_->authServices(), &owned_);
}

QObject* GalleryAccount::captchaSession(const QString& siteKey)
{
    auto* session
        = new RecaptchaSession(siteKey.toStdString(), launcher_, "https://captcha.invalid", &owned_);
    session->start();
    return session;
}

namespace {

AccountScreenServices galleryScreenServices(AccelModule& module, UrlLauncher& launcher, TimerSource& timers)
{
    // The account screens are behind the sign-in: the fake wants a login on every account call.
    if (!module.auth().isLoggedIn())
        module.auth().saveAuth("Bearer gallery", std::nullopt);
    AccountScreenServices services;
    services.api = &module.api();
    services.userApi = &module.userApi();
    services.timers = &timers;
    services.launcher = &launcher;
    services.clock = &systemClock();
    services.toPage = [](PageLabel) {};
    services.startImport = [] {};
    services.forceRefreshSubscription = []() -> QCoro::Task<bool> { co_return true; };
    services.updateStatus = [](bool) -> QCoro::Task<> { co_return; };
    services.changeMode = [](Mode) {};
    return services;
}

} // namespace

QObject* GalleryAccount::homeController()
{
    if (!module_)
        return nullptr;
    return new AccelHomeController(
        galleryScreenServices(*module_, launcher_, screenTimers_), &popupShown_, &owned_);
}

QObject* GalleryAccount::plansController()
{
    if (!module_)
        return nullptr;
    return new PlansController(galleryScreenServices(*module_, launcher_, screenTimers_), &owned_);
}

QObject* GalleryAccount::waitingController(const QString& variant)
{
    if (!module_)
        return nullptr;
    const PaymentVariant kind = variant == QStringLiteral("plans") ? PaymentVariant::plans
        : variant == QStringLiteral("deposit")                     ? PaymentVariant::deposit
        : variant == QStringLiteral("trafficReset")                ? PaymentVariant::trafficReset
                                                                   : PaymentVariant::orderHistory;
    return new PaymentWaitingController(galleryScreenServices(*module_, launcher_, screenTimers_), kind,
        "2026121500000001", fake_->baseUrl() + "/pay/2026121500000001", {}, {}, &owned_);
}

QObject* GalleryAccount::trafficController()
{
    if (!module_)
        return nullptr;
    return new TrafficController(galleryScreenServices(*module_, launcher_, screenTimers_), &owned_);
}

QObject* GalleryAccount::profileController()
{
    if (!module_)
        return nullptr;
    AccountScreenServices services = galleryScreenServices(*module_, launcher_, screenTimers_);
    services.clock = &screenClock_;
    ProfileScreenServices profile;
    profile.version = [] { return std::string("1.0.0"); };
    profile.hasCustomerService = [] { return true; };
    profile.customerServiceUrl = [] { return std::optional<std::string>(); };
    profile.website = [] { return std::string("https://www.example.com"); };
    return new ProfileController(std::move(services), std::move(profile), &owned_);
}

QObject* GalleryAccount::resetTrafficSheet(int amount)
{
    if (!module_)
        return nullptr;
    const Json methods = Json::array({{{"id", 1}, {"name", "支付宝"}}, {{"id", 2}, {"name", "微信支付"}},
        {{"id", 3}, {"name", "USDT-TRC20"}}, {{"id", 4}, {"name", "银行卡"}}});
    return new ResetTrafficSheetController(galleryScreenServices(*module_, launcher_, screenTimers_),
        "2026121500000002", amount >= 0 ? std::optional<Json>(amount) : std::nullopt, methods, {}, {},
        &owned_);
}

} // namespace quenzit
