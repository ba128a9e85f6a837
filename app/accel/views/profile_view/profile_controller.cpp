/*
 * Loads the subscription record and the group link from the account API and runs the account
 * actions as detached coroutines. loadUserData fills record_ and groupLink_; the getters compute
 * their texts and colours from them on each read through profile_rules and traffic_rules, so
 * emitting changed is enough to refresh the view. A coroutine that touches members after an await
 * first checks a QPointer to the page, which may have been destroyed meanwhile. The reset purchase
 * runs from requestResetTraffic through confirmResetTraffic to createResetTrafficOrder, which
 * hands a payment sheet to the view.
 */
#include "accel/views/profile_view/profile_controller.h"

#include "accel/api/api_client.h"
#include "accel/auth/auth_service.h"
#include "accel/controller/accel_controller.h"
#include "accel/views/common/account_text.h"
#include "accel/views/profile_view/gift_card_controller.h"
#include "accel/views/profile_view/profile_rules.h"
#include "accel/views/profile_view/reset_traffic_sheet_controller.h"
#include "accel/views/traffic_view/traffic_rules.h"
#include "common/time/run_detached.h"
#include "common/time/timer_source.h"
#include "l10n/current_app_localizations.h"

#include <QDateTime>
#include <QPointer>

#include <algorithm>
#include <exception>
#include <limits>
#include <stdexcept>

namespace quenzit {

namespace {

// A failure of a step of the reset purchase, shown in its exception form.
class ResetOrderFailed : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

QString profileMessageKind(AccountMessageKind kind)
{
    // Without a default label, compilers that warn about switches can point at an enumerator added
    // later. The return below serves info and gives every path a value.
    switch (kind) {
    case AccountMessageKind::success:
        return QStringLiteral("success");
    case AccountMessageKind::error:
        return QStringLiteral("error");
    case AccountMessageKind::info:
        break;
    }
    return QStringLiteral("info");
}

std::string profileReplyMessage(const ApiResponse& reply, const char* fallback)
{
    // An absent and an empty server message both give the fallback, so the user does not get a
    // blank text.
    return reply.message && !reply.message->empty() ? *reply.message : std::string(fallback);
}

} // namespace

ProfileController::ProfileController(QObject* parent)
    : ProfileController(AccountScreenServices::installed(), ProfileScreenServices::installed(), parent)
{ }

ProfileController::ProfileController(
    AccountScreenServices services, ProfileScreenServices profile, QObject* parent)
    : QObject(parent)
    , services_(std::move(services))
    , profile_(std::move(profile))
{ }

// Defined here because the header only forward-declares Timer, and destroying the unique_ptr needs
// the complete type.
ProfileController::~ProfileController() = default;

void ProfileController::start()
{
    if (started_)
        return;
    started_ = true;
    runDetached(loadUserData());
}

void ProfileController::reload()
{
    // Ignores the age of the last load. loadUserData stamps lastLoad_ for this load too, so
    // loadIfNeeded stays quiet for the next seconds.
    runDetached(loadUserData());
}

void ProfileController::loadIfNeeded()
{
    if (lastLoad_ && services_.clock) {
        // The cast cuts to whole seconds: 4.9 s becomes 4 and is skipped, 5.0 s becomes 5 and
        // loads. Monotonic time keeps a changed wall clock from affecting the rule; without a
        // clock nothing is skipped.
        const auto since
            = std::chrono::duration_cast<std::chrono::seconds>(services_.clock->monotonicNow() - *lastLoad_);
        if (since.count() <= 4)
            return;
    }
    // Logged before loadUserData runs, which overwrites lastLoadText_ with the new start time.
    services_.print(
        "[ProfileView] 检测到需要刷新数据，上次加载: " + (lastLoad_ ? lastLoadText_ : std::string("null")));
    runDetached(loadUserData());
}

QCoro::Task<> ProfileController::loadUserData()
{
    if (services_.clock) {
        // Stamped at the start and not at the reply, so a failed or slow load also counts for
        // loadIfNeeded.
        lastLoad_ = services_.clock->monotonicNow();
        lastLoadText_ = QDateTime::fromMSecsSinceEpoch(services_.clock->epochMilliseconds())
                            .toLocalTime()
                            .toString(Qt::ISODateWithMs)
                            .toStdString();
    }
    services_.print("[ProfileView] 开始加载用户数据...");
    loading_ = true;
    errorText_.reset();
    emit changed();
    QPointer<ProfileController> self(this);
    // The coroutine frame keeps its own copy, since services_ goes away with the page.
    const AccountScreenServices services = services_;
    std::optional<std::string> failure;
    try {
        if (!services.api)
            throw std::runtime_error(ApiClient::kNoBaseUrlText);
        // Both go out before either is awaited.
        auto subscribeTask = services.api->get("/user/getSubscribe");
        auto configTask = services.api->get("/user/comm/config");
        const ApiResponse subscribe = co_await std::move(subscribeTask);
        const ApiResponse config = co_await std::move(configTask);
        // Must come before record_ and groupLink_ are written, as both are members of a page that
        // may be gone.
        if (!self)
            co_return;
        // A reply that failed or holds no object keeps the previous record on screen and sets no
        // error; only an exception fills errorText_.
        if (subscribe.success && subscribe.data.is_object())
            record_ = subscribe.data;
        if (config.success && !config.data.is_null()) {
            // A successful configuration without a text link clears the group link, while a failed
            // or null one keeps the old value.
            const Json link = config.data.is_object() && config.data.contains("telegram_discuss_link")
                ? config.data["telegram_discuss_link"]
                : Json();
            groupLink_
                = link.is_string() ? std::optional<std::string>(link.get<std::string>()) : std::nullopt;
        }
    } catch (const std::exception& error) {
        failure = account_text::exceptionText(error);
    }
    // Needed again because an exception from an await skips the check inside the try block.
    if (!self)
        co_return;
    if (failure) {
        services.print("[ProfileView] 加载失败: " + *failure);
        errorText_ = "加载失败: " + *failure;
    }
    loading_ = false;
    emit changed();
}

Json ProfileController::member(const char* key) const
{
    // Null covers both cases: no record loaded yet, and no integer under the key.
    return record_ ? profile_rules::integerMember(*record_, key) : Json();
}

std::int64_t ProfileController::usedBytes() const
{
    return record_ ? traffic_rules::totalBytes(*record_) : 0;
}

std::int64_t ProfileController::nowMs() const
{
    return services_.clock ? services_.clock->epochMilliseconds() : QDateTime::currentMSecsSinceEpoch();
}

QString ProfileController::email() const
{
    if (record_ && record_->contains("email") && (*record_)["email"].is_string())
        return QString::fromStdString((*record_)["email"].get<std::string>());
    return {};
}

QString ProfileController::planText() const
{
    // Before the first record the rules get a null Json, which integerMember treats as having no
    // members, so this reads "未订阅" and expiryText reads "无套餐".
    return QString::fromStdString(profile_rules::planLine(record_.value_or(Json())));
}

QString ProfileController::expiryText() const
{
    return QString::fromStdString(profile_rules::expiryText(record_.value_or(Json())));
}

bool ProfileController::expiryRed() const
{
    return profile_rules::expiryRed(record_.value_or(Json()), nowMs());
}

QString ProfileController::trafficText() const
{
    const std::int64_t total = account_text::readNumber(member("transfer_enable"));
    return QString::fromStdString(
        traffic_rules::byteText(usedBytes()) + " / " + traffic_rules::byteText(total));
}

double ProfileController::usageFill() const
{
    const double ratio
        = profile_rules::usageRatio(usedBytes(), account_text::readNumber(member("transfer_enable")));
    // Use can pass the allowance: 120 of 100 gives a ratio of 1.2 and a full bar of 1.0. usageRed
    // works on the unclamped ratio.
    return std::clamp(ratio, 0.0, 1.0);
}

bool ProfileController::usageRed() const
{
    return profile_rules::usageBarRed(
        profile_rules::usageRatio(usedBytes(), account_text::readNumber(member("transfer_enable"))));
}

QString ProfileController::resetText() const
{
    // Empty text stands for no reset line, as the property has no null form.
    return QString::fromStdString(profile_rules::resetLine(record_.value_or(Json())).value_or(""));
}

bool ProfileController::hasCustomerService() const
{
    // The callbacks of profile_ may be unset; here that counts as no support entry.
    return profile_.hasCustomerService && profile_.hasCustomerService();
}

bool ProfileController::hasWebsite() const
{
    return profile_.website && !profile_.website().empty();
}

QString ProfileController::versionText() const
{
    return QStringLiteral("当前版本 v") + QString::fromStdString(profile_.version ? profile_.version() : "");
}

void ProfileController::showMessage(const std::string& text, AccountMessageKind kind)
{
    emit message(QString::fromStdString(text), profileMessageKind(kind), kMessageMs);
}

void ProfileController::toPlans()
{
    if (services_.toPage)
        services_.toPage(PageLabel::plans);
}

void ProfileController::emailCopied()
{
    showMessage("已复制邮箱", AccountMessageKind::success);
}

void ProfileController::openUrl(const QString& text)
{
    const std::string url = text.toStdString();
    if (!services_.openInBrowser(url))
        showMessage(unopenedLinkText(url), AccountMessageKind::error);
}

void ProfileController::openCustomerService()
{
    // An unset callback and a missing address both end as nullopt, and the call then does nothing.
    const std::optional<std::string> url
        = profile_.customerServiceUrl ? profile_.customerServiceUrl() : std::nullopt;
    if (url)
        openUrl(QString::fromStdString(*url));
}

void ProfileController::openWebsite()
{
    if (hasWebsite())
        openUrl(QString::fromStdString(profile_.website()));
}

void ProfileController::openGroup()
{
    if (hasGroupLink())
        openUrl(QString::fromStdString(*groupLink_));
}

bool ProfileController::openCustomOverwrite(const QString& profileId)
{
    // Blanks alone count as no profile. Any other id is passed on untrimmed.
    if (profileId.trimmed().isEmpty()) {
        if (profile_.notice)
            profile_.notice(QStringLiteral("请先获取订阅配置"));
        return false;
    }
    emit overwriteRequested(profileId);
    return true;
}

QObject* ProfileController::giftCard()
{
    // A GiftCardController never clears its closed state, so each opening needs a new one. With
    // the page as parent it is deleted together with the page at the latest.
    return new GiftCardController(services_, this, this);
}

void ProfileController::checkUpdate()
{
    runDetached(runCheckUpdate());
}

QCoro::Task<> ProfileController::runCheckUpdate()
{
    // Both are copied to locals before the first await, so no member is read afterwards and the
    // page may go while the check runs.
    AccelController* controller = profile_.controller;
    auto check = profile_.checkForUpdate;
    if (!controller || !check)
        co_return;
    std::optional<std::string> title;
    if (const auto l10n = latestAppLocalizations())
        title = l10n->checkUpdate().toStdString();
    // Named first: GCC 12 can destroy a temporary task twice inside co_await.
    auto running = controller->safeRun(
        [check]() -> QCoro::Task<std::optional<UpdateCheckResult>> { co_return co_await check(); }, true,
        true, std::move(title));
    const auto guarded = co_await std::move(running);
    // The guarded run wraps the check's own optional. An empty outer value and an empty inner one
    // both reach the handler as nullopt.
    std::optional<UpdateCheckResult> result = guarded ? *guarded : std::nullopt;
    auto handling = controller->checkUpdateResultHandle(std::move(result), true);
    co_await std::move(handling);
}

void ProfileController::logout()
{
    runDetached(runLogout());
}

QCoro::Task<> ProfileController::runLogout()
{
    // One sign-out at a time: a second call returns until the flag is lowered below.
    if (loggingOut_)
        co_return;
    loggingOut_ = true;
    emit changed();
    QPointer<ProfileController> self(this);
    AccelController* controller = profile_.controller;
    AuthService* auth = profile_.auth;
    std::optional<std::string> failure;
    try {
        if (!controller || !auth)
            throw std::runtime_error("账户模块不可用");
        // The wipe comes before the stored login is removed. If it throws, auth->logout is
        // skipped, the login stays and the failure message is shown. Both pointers are locals, so
        // the two steps finish even if the page is destroyed during the wipe.
        auto wipe = controller->handleFullLogout();
        co_await std::move(wipe);
        auth->logout();
    } catch (const std::exception& error) {
        failure = account_text::exceptionText(error);
    }
    if (!self)
        co_return;
    // Lowered on success and failure alike, so a failed sign-out can be tried again.
    loggingOut_ = false;
    emit changed();
    if (failure) {
        showMessage("退出登录失败: " + *failure, AccountMessageKind::error);
        co_return;
    }
    // Without a timer source signedOut goes out at once instead of after kSignOutDelay.
    if (!services_.timers) {
        emit signedOut();
        co_return;
    }
    signOutTimer_ = services_.timers->startSingleShot(kSignOutDelay, [this] {
        signOutTimer_.reset();
        emit signedOut();
    });
}

void ProfileController::requestResetTraffic()
{
    // The id is taken in whatever non-null form the record has and later sent back unchanged in
    // the order.
    const Json planId = record_ && record_->contains("plan_id") ? (*record_)["plan_id"] : Json();
    if (planId.is_null()) {
        showMessage("当前没有可重置的套餐", AccountMessageKind::info);
        return;
    }
    // Kept until the confirmation, which brings no argument of its own. A reload while the dialog
    // is open therefore cannot change which plan is ordered.
    pendingResetPlan_ = planId;
    emit resetConfirmationRequested();
}

void ProfileController::confirmResetTraffic()
{
    // Null means no request came first; ordering_ stops a double tap from saving two orders while
    // the first save is pending.
    if (pendingResetPlan_.is_null() || ordering_)
        return;
    runDetached(createResetTrafficOrder(pendingResetPlan_));
}

QCoro::Task<Json> ProfileController::loadPaymentMethods()
{
    if (!services_.api)
        throw std::runtime_error(ApiClient::kNoBaseUrlText);
    const ApiResponse reply = co_await services_.api->get("/user/order/getPaymentMethod");
    // A refused reply or one without a list becomes an empty array, so the caller only tests for
    // empty. A missing API or a throwing call reaches the caller as an exception.
    co_return reply.success&& reply.data.is_array() ? reply.data : Json::array();
}

// Saves the order, fetches the payment methods, then the order's amount, and builds the sheet from
// all three. planId is taken by value because a reference parameter could dangle once the
// coroutine suspends.
QCoro::Task<> ProfileController::createResetTrafficOrder(Json planId)
{
    ordering_ = true;
    emit changed();
    QPointer<ProfileController> self(this);
    const AccountScreenServices services = services_;
    std::optional<std::string> failure;
    try {
        if (!services.api)
            throw std::runtime_error(ApiClient::kNoBaseUrlText);
        Json order = Json::object();
        order["plan_id"] = planId;
        order["period"] = "reset_price";
        const ApiResponse saved = co_await services.api->post("/user/order/save", std::move(order));
        if (!self)
            co_return;
        // Only the save step holds ordering_. The failure path at the end still finds it true only
        // when that step itself threw, and lowers it there.
        ordering_ = false;
        emit changed();
        // Thrown so that a refused order takes the same path as a network failure and gets the
        // same message prefix.
        if (!saved.success || saved.data.is_null())
            throw ResetOrderFailed(profileReplyMessage(saved, "创建重置流量订单失败"));
        const std::string tradeNo = account_text::textForm(saved.data);
        const Json methods = co_await loadPaymentMethods();
        if (!self)
            co_return;
        // Ends with its own message, without the prefix of the failure path. The order has already
        // been saved at this point.
        if (methods.empty()) {
            showMessage("暂无可用支付方式", AccountMessageKind::error);
            co_return;
        }
        // The trade number is a query value: encoded, it cannot end or extend the query.
        const ApiResponse detail
            = co_await services.api->get("/user/order/detail?trade_no=" + account_text::queryValue(tradeNo));
        if (!self)
            co_return;
        // A missing amount does not stop the purchase: total stays empty and the sheet shows
        // "待确认".
        std::optional<Json> total;
        if (detail.success && detail.data.is_object() && detail.data.contains("total_amount")
            && !detail.data["total_amount"].is_null())
            total = detail.data["total_amount"];
        // The two callbacks below can outlive the page, so they hold a guarded pointer instead of
        // this.
        QPointer<ProfileController> owner(this);
        // Waits for the reload before starting the import, and still imports when the page is
        // gone. A coroutine lambda reads its captures from the closure object, so whoever runs it
        // must keep the callback alive until its task ends.
        ResetTrafficSheetController::PaidCallback paid = [owner, services]() -> QCoro::Task<> {
            if (owner)
                co_await owner->loadUserData();
            if (services.startImport)
                services.startImport();
        };
        PaymentWaitingController::Notify notify = [owner](const std::string& text, AccountMessageKind kind) {
            if (owner)
                owner->showMessage(text, kind);
        };
        // The page is the parent and deletes the sheet; the signal only lends the pointer to the
        // view.
        auto* sheet = new ResetTrafficSheetController(
            services, tradeNo, std::move(total), methods, std::move(paid), std::move(notify), this);
        emit resetSheetReady(sheet);
    } catch (const std::exception& error) {
        failure = account_text::exceptionText(error);
    }
    if (!self || !failure)
        co_return;
    if (ordering_) {
        ordering_ = false;
        emit changed();
    }
    showMessage("重置流量下单失败: " + *failure, AccountMessageKind::error);
}

std::string ProfileController::formatMoney(const Json& value)
{
    const std::int64_t cents
        = value.is_number() || value.is_string() ? account_text::readCentsOrText(value) : 0;
    return account_text::moneyText(cents);
}

} // namespace quenzit
