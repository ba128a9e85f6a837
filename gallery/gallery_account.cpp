/*
 * Runs an account module against a local fake service and builds the page controllers that gallery
 * scenes ask for. start() must come first: it brings up the fake, points the module at it and
 * waits for the configuration. A scene may then shape the fake's replies through answer() and
 * siteConfig() before it asks for a controller. The account screens take their dependencies from
 * galleryScreenServices(), while the sign-in pages use the module's auth services directly. Every
 * controller becomes a child of owned_, which reset() empties between scenes.
 */
#include "gallery_account.h"

#include "accel/auth/forgot_password_controller.h"
#include "accel/auth/login_controller.h"
#include "accel/auth/recaptcha_session.h"
#include "accel/auth/register_controller.h"
#include "accel/config/diagnostic_lines.h"
#include "accel/views/common/account_services.h"
#include "accel/views/common/payment_waiting_controller.h"
#include "accel/views/home_view/accel_home_controller.h"
#include "accel/views/invite_view/invite_controller.h"
#include "accel/views/orders_view/orders_controller.h"
#include "accel/views/plans_view/plans_controller.h"
#include "accel/views/profile_view/profile_controller.h"
#include "accel/views/profile_view/reset_traffic_sheet_controller.h"
#include "accel/views/tickets_view/tickets_controller.h"
#include "accel/views/traffic_view/traffic_controller.h"
#include "accel/views/wallet_view/deposit_order_controller.h"
#include "accel/views/wallet_view/wallet_controller.h"
#include "common/time/await_blocking.h"

#include "fake_account_service.h"

#include <QBuffer>
#include <QImage>
#include <QJsonDocument>
#include <QPainter>

namespace quenzit {

// The gallery keeps no diagnostic log.
class SilentDiagnosticLines final : public DiagnosticLines {
public:
    void info(std::string_view, std::string_view) override { }
    void warning(std::string_view, std::string_view) override { }
    void error(std::string_view, std::string_view) override { }
};

namespace {

// Goes through compact JSON text, because the script value and Json share no direct conversion
// here. QJsonDocument holds only an object or an array at the top, so a bare number gives empty
// text. Parsing runs with exceptions off: bad text yields a discarded value, for which is_object()
// is false.
Json toJson(const QJSValue& value)
{
    const QByteArray text = QJsonDocument::fromVariant(value.toVariant()).toJson(QJsonDocument::Compact);
    return Json::parse(text.toStdString(), nullptr, false);
}

} // namespace

// Constructor and destructor are defined here because the header only forward-declares the types
// behind lines_ and fake_, and unique_ptr needs the complete type to delete them.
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

// Blocks until the configuration fetch ends. If listening fails, module_ stays null; if only the
// fetch fails, module_ is already set and the null checks in the screen factories still pass.
bool GalleryAccount::start()
{
    if (!fake_->listen())
        return false;
    AccelModule::Options options;
    options.settings = AppConfigService::Settings {{fake_->configUrl()}, "", ""};
    options.configPrivateKey = fake_->privateKey();
    options.protector = std::make_unique<MarkingDataProtector>();
    options.launcher = &launcher_;
    // The .invalid top-level domain is reserved and never resolves, so no real captcha script can
    // be loaded through this host.
    options.captchaScriptHost = "https://captcha.invalid";
    // store_, lines_ and launcher_ are declared before module_ in the class and are therefore
    // destroyed after it. Keep that order when adding members the module uses.
    module_ = std::make_unique<AccelModule>(store_, *lines_, std::move(options));
    return awaitBlocking(module_->appConfig().fetchConfig()).has_value();
}

// The JSON is turned into text here, so the script holds no reference to the scene's value. Status
// 500 with {message: "no"} makes the route answer 500 with the body {"message":"no"}.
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
    // The merge is shallow: a named member is replaced whole and unnamed ones stay. Merging
    // {"a":{"x":1}} into {"a":{"y":2},"b":3} gives {"a":{"x":1},"b":3}. Anything but an object is
    // ignored.
    if (changes.is_object())
        fake_->data().siteConfig.update(changes);
}

void GalleryAccount::reset()
{
    fake_->clearScripts();
    fake_->release();
    // deleteLater() waits for the event loop, so a page still bound to a controller during this
    // call does not lose it midway, and the child list does not change while the loop walks it.
    for (QObject* child : owned_.children())
        child->deleteLater();
}

QObject* GalleryAccount::loginController()
{
    // The parent matters beyond cleanup: QML takes ownership of a parentless object returned from
    // an invokable method and could garbage-collect it. With owned_ as parent the controller stays
    // under C++ control.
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
    // Started before it is returned, so the scene needs no call of its own to get it going.
    session->start();
    return session;
}

namespace {

// Gives the screens a common set of services with callbacks that do nothing. Clipboard, remote
// configuration and image host are not set here; the factories whose pages need them add them to
// the returned copy. The launcher and timers are stored as pointers and must outlive the
// controller.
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
    // Reports success without refreshing anything. The coroutine lambdas capture nothing, so a
    // suspended one does not depend on the lambda object still existing.
    services.forceRefreshSubscription = []() -> QCoro::Task<bool> { co_return true; };
    services.updateStatus = [](bool) -> QCoro::Task<> { co_return; };
    services.changeMode = [](Mode) {};
    return services;
}

} // namespace

QObject* GalleryAccount::homeController()
{
    // module_ is null until start() has got the fake listening; the page then receives null
    // instead of a controller.
    if (!module_)
        return nullptr;
    // The flag is passed by address and belongs to the fixture, so successive home controllers
    // share one value, which starts as true.
    return new AccelHomeController(
        galleryScreenServices(*module_, launcher_, screenTimers_), &popupShown_, &owned_);
}

QObject* GalleryAccount::plansController()
{
    if (!module_)
        return nullptr;
    return new PlansController(galleryScreenServices(*module_, launcher_, screenTimers_), &owned_);
}

QObject* GalleryAccount::ordersController()
{
    if (!module_)
        return nullptr;
    return new OrdersController(galleryScreenServices(*module_, launcher_, screenTimers_), &owned_);
}

QObject* GalleryAccount::walletController()
{
    if (!module_)
        return nullptr;
    return new WalletController(galleryScreenServices(*module_, launcher_, screenTimers_), &owned_);
}

QObject* GalleryAccount::depositOrderController(int amount)
{
    if (!module_)
        return nullptr;
    const std::string tradeNo = "2026121500000042";
    // The order is stored in cents while the controller gets the plain amount: for 50 the fake
    // holds total_amount 5000 and the controller is given 50. Both use the same trade number, so
    // the page's order is the one stored here.
    fake_->data().orders.push_back({{"trade_no", tradeNo}, {"period", "deposit"}, {"type", 9}, {"status", 0},
        {"total_amount", amount * 100}});
    return new DepositOrderController(
        galleryScreenServices(*module_, launcher_, screenTimers_), tradeNo, amount, std::nullopt, [] {},
        &owned_);
}

QObject* GalleryAccount::waitingController(const QString& variant, bool pageOpens)
{
    if (!module_)
        return nullptr;
    // An unknown name is not an error: "plan" instead of "plans" gives orderHistory, the same
    // result as the real "orderHistory".
    const PaymentVariant kind = variant == QStringLiteral("plans") ? PaymentVariant::plans
        : variant == QStringLiteral("deposit")                     ? PaymentVariant::deposit
        : variant == QStringLiteral("trafficReset")                ? PaymentVariant::trafficReset
                                                                   : PaymentVariant::orderHistory;
    // The two launchers are different classes, so the conditional needs one side cast to the
    // shared base. The reference names a member, not a local, so the pointer kept in the services
    // stays valid after this returns.
    UrlLauncher& launcher = pageOpens ? static_cast<UrlLauncher&>(launcher_) : refusingLauncher_;
    return new PaymentWaitingController(galleryScreenServices(*module_, launcher, screenTimers_), kind,
        "2026121500000001", fake_->baseUrl() + "/pay/2026121500000001", {}, {}, &owned_);
}

QObject* GalleryAccount::inviteController()
{
    if (!module_)
        return nullptr;
    AccountScreenServices services = galleryScreenServices(*module_, launcher_, screenTimers_);
    screenConfig_.invitationWebsite = "https://invite.quenzit.test";
    services.clipboard = &clipboard_;
    // Hands out a pointer to the shared screenConfig_, so the value must be set before the page
    // reads it. The tickets page uses the same object: once both factories have run, it carries
    // the invitation address and the image key together.
    services.remoteConfig = [this]() -> const AppConfig* { return &screenConfig_; };
    return new InviteController(std::move(services), &owned_);
}

namespace {

// A small picture for the conversation shot: a sky and a hill.
std::string galleryTicketPicture()
{
    QImage image(360, 200, QImage::Format_RGB32);
    image.fill(QColor(0x8E, 0xC5, 0xFC));
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x10, 0xB9, 0x81));
    // The ellipse spans x from -60 to 420 and y from 120 to 320 on a 360 by 200 image, so just its
    // top 80 rows show and the sides are cut off, which leaves a curved hill.
    painter.drawEllipse(QRect(-60, 120, 480, 200));
    painter.setBrush(QColor(0xFB, 0xBF, 0x24));
    painter.drawEllipse(QRect(270, 30, 50, 50));
    // Painting has to be finished before the image is encoded below.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

} // namespace

QObject* GalleryAccount::ticketsController()
{
    if (!module_)
        return nullptr;
    account::AccountData& data = fake_->data();
    // The picture's presence marks the work as done, so opening the page again does not insert the
    // message twice.
    if (!data.images.count("gallery.png")) {
        data.images["gallery.png"] = galleryTicketPicture();
        Json& messages = data.tickets[0]["message"];
        // Places the message second in the first ticket's conversation. This needs a ticket with
        // at least one message, since begin() + 1 is not a valid position in an empty array. The
        // picture link is built from the fake's own address.
        messages.insert(messages.begin() + 1,
            Json {{"id", 5}, {"ticket_id", 2}, {"is_me", true},
                {"message", "截图如下：\n![image](" + fake_->baseUrl() + "/img/gallery.png)"},
                {"created_at", data.tickets[0]["created_at"]}});
    }
    AccountScreenServices services = galleryScreenServices(*module_, launcher_, screenTimers_);
    screenConfig_.imgbbApiKey = "gallery-key";
    services.remoteConfig = [this]() -> const AppConfig* { return &screenConfig_; };
    // Directs the image host to the fake instead of an outside service.
    services.imageHost = fake_->baseUrl();
    return new TicketsController(std::move(services), &owned_);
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
    // Replaces the system clock with the fixture's own, so what the page derives from the time
    // does not depend on when the gallery runs.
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
    // The amount is already in cents and is passed unchanged, unlike in depositOrderController().
    // A negative one means no price at all, while 0 is a real price of zero.
    return new ResetTrafficSheetController(galleryScreenServices(*module_, launcher_, screenTimers_),
        "2026121500000002", amount >= 0 ? std::optional<Json>(amount) : std::nullopt, methods, {}, {},
        &owned_);
}

} // namespace quenzit
