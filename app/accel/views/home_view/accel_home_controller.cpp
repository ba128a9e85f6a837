/*
 * Drives the account home page: loads the subscription and the notices, turns them into display
 * text and decides what the power, mode and TUN controls do. start() runs the first load() once;
 * later loads come from refresh() or from the signals of services_.changes. Fresh notices go to
 * checkPopupNotices(), which arms a delayed popup. That popup, a payment's notice and the page's
 * shown and covered state meet in popupWhenFree(), which emits once nothing is in the way.
 * Coroutines keep a QPointer to the controller and test it after waiting, because the page may be
 * destroyed meanwhile.
 */
#include "accel/views/home_view/accel_home_controller.h"

#include "accel/api/api_client.h"
#include "accel/api/user_api.h"
#include "accel/views/common/account_changes.h"
#include "accel/views/common/account_text.h"
#include "common/time/clock.h"
#include "common/time/run_detached.h"
#include "common/time/timer_source.h"

#include <QPointer>

#include <algorithm>
#include <chrono>
#include <exception>
#include <utility>

namespace quenzit {

namespace {

// Shared by the controllers that get no flag of their own, so a page built a second time in the
// same process does not repeat the popup.
bool accelHomePopupShown = false;

const char* accelHomeFlag(bool value)
{
    return value ? "true" : "false";
}

// Gives null for a non-object, a missing key and a null value alike, so callers need a single
// is_null() test.
Json accelHomeMember(const Json& record, const char* key)
{
    return record.is_object() && record.contains(key) ? record[key] : Json();
}

} // namespace

AccelHomeController::AccelHomeController(QObject* parent)
    : AccelHomeController(AccountScreenServices::installed(), nullptr, parent)
{ }

// A flag passed in is kept by pointer and must outlive the controller.
AccelHomeController::AccelHomeController(AccountScreenServices services, bool* popupShown, QObject* parent)
    : QObject(parent)
    , services_(std::move(services))
    , popupShown_(popupShown ? popupShown : &accelHomePopupShown)
{
    // A paid order changes the expiry and the traffic the summary shows: loaded again at once,
    // behind the content, as the refresh button would but without touching the nodes.
    if (services_.changes)
        connect(services_.changes, &AccountChanges::changed, this, [this] {
            // A change before start() needs no load here, since start() loads the same data
            // itself.
            if (started_)
                runDetached(load(false, false));
        });
    if (services_.changes)
        connect(services_.changes, &AccountChanges::homeNoticeWaiting, this, [this] {
            // A notice that arrives before start() is left where it is; start() asks for it
            // through its own showHomeNotice() call.
            if (started_)
                showHomeNotice();
        });
}

AccelHomeController::~AccelHomeController() = default;

void AccelHomeController::start()
{
    if (started_)
        return;
    started_ = true;
    runDetached(load());
    showHomeNotice();
}

void AccelHomeController::showHomeNotice()
{
    if (!services_.changes)
        return;
    const auto notice = services_.changes->takeHomeNotice();
    if (!notice)
        return;
    const QString kind = notice->kind == AccountMessageKind::success ? QStringLiteral("success")
        : notice->kind == AccountMessageKind::error                  ? QStringLiteral("error")
                                                                     : QStringLiteral("info");
    // A user who paid and sees no success may pay again: the announcement, which can come at
    // any time, waits until this notice has been seen whole, rather than the other way round.
    if (services_.timers)
        noticeTimer_
            = services_.timers->startSingleShot(std::chrono::milliseconds(kNoticeMs) + kAfterNotice, [this] {
                  // The timer goes first: popupWhenFree() would otherwise still see a notice
                  // showing and keep the popup back.
                  noticeTimer_.reset();
                  popupWhenFree();
              });
    emit message(QString::fromStdString(notice->text), kind, kNoticeMs);
}

// Called when the popup delay ends, when a payment's notice is over and when the page's cover
// changes. A popup that is still blocked stays in duePopup_ for the next of these calls.
void AccelHomeController::popupWhenFree()
{
    if (duePopup_ < 0 || noticeShowing() || !pageShown_ || pageCovered_)
        return;
    // The index is cleared before the signal, so a slot that covers and uncovers the page cannot
    // make the same popup come twice.
    const int index = std::exchange(duePopup_, -1);
    emit popupNotice(index);
}

void AccelHomeController::refresh()
{
    runDetached(handleRefreshSubscription());
}

QCoro::Task<> AccelHomeController::handleRefreshSubscription()
{
    if (refreshing_)
        co_return;
    refreshing_ = true;
    emit changed();
    QPointer<AccelHomeController> self(this);
    // The content stays visible, since refreshing_ marks this load instead of loading_. load()
    // catches standard exceptions itself, so a failed request still gets to the reset below.
    co_await load(true, false);
    if (!self)
        co_return;
    refreshing_ = false;
    emit changed();
}

QCoro::Task<> AccelHomeController::load(bool refreshSubscriptionNodes, bool showLoading)
{
    if (!services_.api || !services_.userApi) {
        // loading_ starts out true, so it has to be cleared here too or the page would show
        // loading for good.
        loading_ = false;
        emit changed();
        co_return;
    }
    if (showLoading) {
        loading_ = true;
        emit changed();
    }
    QPointer<AccelHomeController> self(this);
    // This copy lives in the coroutine, so logging and the node refresh do not reach through a
    // controller that may be gone.
    const AccountScreenServices services = services_;
    try {
        services.print("[AccelHomeView] 开始加载首页数据");
        // The three requests go out together.
        auto infoTask = services.api->get("/user/info");
        auto subscribeTask = services.api->get("/user/getSubscribe");
        auto noticeTask = services.userApi->getNotices();
        const ApiResponse info = co_await std::move(infoTask);
        const ApiResponse subscribe = co_await std::move(subscribeTask);
        const ApiResponse notices = co_await std::move(noticeTask);
        services.print(std::string("[AccelHomeView] 首页数据请求完成: userInfo=")
            + accelHomeFlag(info.success) + ", subscribe=" + accelHomeFlag(subscribe.success)
            + ", notices=" + accelHomeFlag(notices.success));
        if (!self)
            co_return;
        // A failed or malformed reply keeps the previous record, so the summary does not fall back
        // to "no plan" because of one bad request.
        if (subscribe.success && subscribe.data.is_object()) {
            subscription_ = subscribe.data;
            emit changed();
        }
        // A null or failed reply keeps the old notices; data that is neither null nor an array
        // counts as an empty list and clears them.
        if (notices.success && !notices.data.is_null()) {
            const Json list = notices.data.is_array() ? notices.data : Json::array();
            services.print("[AccelHomeView] 收到公告数据: count=" + std::to_string(list.size()));
            QVariantList visible;
            for (const Json& element : list) {
                const Notice notice = Notice::fromJson(element);
                if (notice.show != 1)
                    continue;
                QVariantList tags;
                for (const auto& tag : notice.tags)
                    tags.append(QString::fromStdString(tag));
                visible.append(QVariantMap {{QStringLiteral("title"), QString::fromStdString(notice.title)},
                    {QStringLiteral("content"), QString::fromStdString(notice.content)},
                    {QStringLiteral("imgUrl"), QString::fromStdString(notice.imgUrl.value_or(""))},
                    {QStringLiteral("tags"), tags}});
            }
            notices_ = visible;
            services.print("[AccelHomeView] 公告解析完成: visible=" + std::to_string(visible.size()));
            emit changed();
            // Must follow the assignment of notices_, because the popup's index counts in that
            // filtered list and not in the reply.
            checkPopupNotices();
        }
        // Runs even when the replies above report no success. Its own try block turns a failure
        // into a message for the user, where the outer one only logs.
        if (refreshSubscriptionNodes && services.forceRefreshSubscription) {
            try {
                const bool refreshed = co_await services.forceRefreshSubscription();
                if (self)
                    emit message(
                        refreshed ? QStringLiteral("订阅节点已更新") : QStringLiteral("订阅节点更新失败"),
                        QStringLiteral("info"), 4000);
            } catch (const std::exception& error) {
                if (self)
                    emit message(QStringLiteral("订阅节点更新失败: ")
                            + QString::fromStdString(account_text::exceptionText(error)),
                        QStringLiteral("info"), 4000);
            }
        }
    } catch (const std::exception& error) {
        services.print("[AccelHomeView] 加载用户数据失败: " + account_text::exceptionText(error));
    }
    // A background load leaves loading_ alone, so it cannot end the loading state of a visible
    // load still running.
    if (self && showLoading) {
        loading_ = false;
        emit changed();
    }
}

void AccelHomeController::setPageShown(bool shown)
{
    if (shown == pageShown_)
        return;
    pageShown_ = shown;
    if (!shown) {
        // Clears both stages of a pending popup: the delay still running, and a popup already due
        // but held back.
        popupTimer_.reset();
        duePopup_ = -1;
    }
    emit placeChanged();
}

void AccelHomeController::setPageCovered(bool covered)
{
    if (covered == pageCovered_)
        return;
    pageCovered_ = covered;
    emit placeChanged();
    // Has an effect only on uncovering; when the page has just been covered, popupWhenFree()
    // returns at once.
    popupWhenFree();
}

void AccelHomeController::checkPopupNotices()
{
    // While the page is hidden the flag stays untouched, so a later load on a shown page can still
    // arm the popup.
    if (*popupShown_ || !pageShown_)
        return;
    for (int i = 0; i < notices_.size(); ++i) {
        const QStringList tags = notices_[i].toMap().value(QStringLiteral("tags")).toStringList();
        // The first tagged notice wins. The flag is set when the popup is armed, not when it
        // shows, so another load within the delay arms no second one.
        if (!tags.contains(QStringLiteral("弹窗")))
            continue;
        *popupShown_ = true;
        if (services_.timers)
            popupTimer_ = services_.timers->startSingleShot(kPopupDelay, [this, i] {
                duePopup_ = i;
                popupWhenFree();
            });
        return;
    }
}

// Stopping does not ask for a plan, so a user whose plan is gone can still stop. "offer" calls no
// service and leaves the purchase message to the view.
QString AccelHomeController::powerTap(bool started)
{
    // Started, connected or still applying the profile: a tap stops.
    if (started) {
        if (services_.updateStatus)
            runDetached(services_.updateStatus(false));
        return QStringLiteral("stop");
    }
    if (hasValidPlan()) {
        if (services_.updateStatus)
            runDetached(services_.updateStatus(true));
        return QStringLiteral("start");
    }
    return QStringLiteral("offer");
}

void AccelHomeController::openPlans()
{
    if (services_.toPage)
        services_.toPage(PageLabel::plans);
}

void AccelHomeController::changeMode(int index)
{
    // The order is that of the view's segments, and the bound 2 below must grow with the array.
    static constexpr Mode modes[] = {Mode::rule, Mode::global, Mode::direct};
    if (index < 0 || index > 2 || !services_.changeMode)
        return;
    services_.changeMode(modes[index]);
}

void AccelHomeController::setTunEnable(bool enable)
{
    if (services_.setTunEnable)
        services_.setTunEnable(enable);
}

QString AccelHomeController::nodeLabel(int groupCount, const QString& selected)
{
    if (groupCount <= 0)
        return QStringLiteral("点击选择接入点");
    return selected.isEmpty() ? QStringLiteral("自动选择") : selected;
}

int AccelHomeController::stepSize(double height)
{
    return height < 600 ? 16 : 24;
}

bool AccelHomeController::sideBySide(double width)
{
    return width >= 520;
}

bool AccelHomeController::hasValidPlan() const
{
    // Until a load has brought a record there is no plan, and a start tap gets "offer".
    return subscription_ && hasValidPlan(*subscription_);
}

bool AccelHomeController::hasValidPlan(const Json& record)
{
    // Panels send an expiry of 0 beside a null plan id for an account that never bought a plan;
    // that 0 is no expiry to start under.
    if (account_text::accountNeverBought(record))
        return false;
    return !accelHomeMember(record, "expired_at").is_null() || !accelHomeMember(record, "plan_id").is_null();
}

// Units are whole and rounded down: 200000 s left gives 2 days, 86399 s gives 23 hours, 3599 s
// gives 59 minutes. Exactly 0 s left is not yet expired and reads 0 minutes.
std::string AccelHomeController::formatExpireText(const Json& record, std::int64_t nowSeconds)
{
    if (!hasValidPlan(record))
        return "暂无套餐";
    const Json expiredAt = accelHomeMember(record, "expired_at");
    const std::int64_t expiry = account_text::readNumber(expiredAt);
    // Reached only with a plan, so an expiry of 0 means unlimited here.
    if (expiredAt.is_null() || expiry == 0)
        return "永久有效";
    const std::int64_t remaining = expiry - nowSeconds;
    if (remaining < 0)
        return "已过期";
    if (remaining >= 86400)
        return "有效期还剩 " + std::to_string(remaining / 86400) + " 天";
    if (remaining < 3600)
        return "有效期还剩 " + std::to_string(remaining / 60) + " 分钟";
    return "有效期还剩 " + std::to_string(remaining / 3600) + " 小时";
}

QString AccelHomeController::expireText() const
{
    const Json record = subscription_.value_or(Json());
    const std::int64_t now = services_.clock
        ? std::chrono::duration_cast<std::chrono::seconds>(services_.clock->now().time_since_epoch()).count()
        : 0;
    return QString::fromStdString(formatExpireText(record, now));
}

std::int64_t AccelHomeController::remainingBytes() const
{
    if (!subscription_ || accelHomeMember(*subscription_, "transfer_enable").is_null())
        return 0;
    // Goes negative once more is used than allowed: 100 granted, 30 and 80 used gives -10, which
    // formatBytes() shows as "0 GB".
    return account_text::readMember(*subscription_, "transfer_enable")
        - (account_text::readMember(*subscription_, "u") + account_text::readMember(*subscription_, "d"));
}

std::string AccelHomeController::formatBytes(std::int64_t bytes)
{
    if (bytes <= 0)
        return "0 GB";
    // The cast keeps the fraction: half of kBytesPerGb gives "0.5 GB", where integer division
    // would give 0.
    return QString::number(static_cast<double>(bytes) / account_text::kBytesPerGb, 'f', 1).toStdString()
        + " GB";
}

QString AccelHomeController::remainingText() const
{
    return QString::fromStdString(formatBytes(remainingBytes()));
}

} // namespace quenzit
