#pragma once

#include "accel/views/common/account_services.h"
#include "common/json/json_reader.h"

#include <QObject>
#include <QString>
#include <QVariantList>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace quenzit {

class Timer;

// The account home: the subscription summary, the visible notices with the once-per-process
// popup, the refresh button and the decisions of the power, mode and node controls. Connection,
// mode and TUN come live from the holders in the view; the summary and notices from a load, which
// a paid order anywhere in the account screens runs again. A payment that lands the user here
// leaves its notice for this page's message bar; the popup waits until that notice has gone.
class AccelHomeController : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY changed)
    Q_PROPERTY(bool hasPlan READ hasValidPlan NOTIFY changed)
    Q_PROPERTY(QString expireText READ expireText NOTIFY changed)
    Q_PROPERTY(QString remainingText READ remainingText NOTIFY changed)
    Q_PROPERTY(QVariantList notices READ notices NOTIFY changed)
    // Where the page is, as the view sees it: its navigation entry is the one shown, and a page
    // or dialog of its own navigator lies over it. Shown and uncovered by default.
    Q_PROPERTY(bool pageShown READ pageShown WRITE setPageShown NOTIFY placeChanged)
    Q_PROPERTY(bool pageCovered READ pageCovered WRITE setPageCovered NOTIFY placeChanged)

public:
    static constexpr std::chrono::milliseconds kPopupDelay {500};
    static constexpr const char* kNoPlanText = "当前没有可用套餐，请先购买套餐";
    // How long a notice left for the home by a payment stays up.
    static constexpr int kNoticeMs = 4000;
    // A popup due while such a notice is up comes this long after the notice's time is over: the
    // message bar fades out first, so no scrim is drawn over its tail.
    static constexpr std::chrono::milliseconds kAfterNotice {300};

    explicit AccelHomeController(QObject* parent = nullptr);
    // `popupShown`: the once-per-process popup flag; none: the process's own.
    AccelHomeController(
        AccountScreenServices services, bool* popupShown = nullptr, QObject* parent = nullptr);
    ~AccelHomeController() override;

    Q_INVOKABLE void start();
    // The refresh button: ignored while refreshing.
    Q_INVOKABLE void refresh();
    // "stop", "start" or "offer" (the no-plan message with its purchase action); the call is made.
    Q_INVOKABLE QString powerTap(bool started);
    // The message's "去购买".
    Q_INVOKABLE void openPlans();
    // Mode segments 0 rule, 1 global, 2 direct; every tap calls, the current one included.
    Q_INVOKABLE void changeMode(int index);
    // The TUN switch: the settings' tun.enable becomes `enable`.
    Q_INVOKABLE void setTunEnable(bool enable);

    // "点击选择接入点" without groups; else the selection or "自动选择".
    static QString nodeLabel(int groupCount, const QString& selected);
    Q_INVOKABLE QString nodeLabelFor(int groupCount, const QString& selected) const
    {
        return nodeLabel(groupCount, selected);
    }
    // The step S: 24, or 16 below 600 high.
    static int stepSize(double height);
    Q_INVOKABLE int stepFor(double height) const { return stepSize(height); }
    // TUN and mode cards side by side from 520 wide.
    static bool sideBySide(double width);
    Q_INVOKABLE bool sideBySideAt(double width) const { return sideBySide(width); }

    QCoro::Task<> load(bool refreshSubscriptionNodes = false, bool showLoading = true);
    QCoro::Task<> handleRefreshSubscription();

    bool loading() const { return loading_; }
    bool refreshing() const { return refreshing_; }
    bool hasValidPlan() const;
    QString expireText() const;
    QString remainingText() const;
    QVariantList notices() const { return notices_; }
    const std::optional<Json>& subscription() const { return subscription_; }

    // The plan test of a subscription record: an expiry or a plan id, whether or not the expiry
    // has passed; never for an account that never bought a plan (account_text::accountNeverBought).
    static bool hasValidPlan(const Json& record);
    // "暂无套餐" without expiry and plan id (or for an account that never bought one), "永久有效"
    // without an expiry (null or 0), else "已过期" or the remaining days, hours or minutes.
    static std::string formatExpireText(const Json& record, std::int64_t nowSeconds);
    // One decimal and " GB" above 0, else "0 GB".
    static std::string formatBytes(std::int64_t bytes);
    std::int64_t remainingBytes() const;

    // A payment's notice is up: a popup that falls due meanwhile waits for it.
    bool noticeShowing() const { return noticeTimer_ != nullptr; }

    // The popup belongs to the visit of the page it came on: it is armed only while the page is
    // shown, waits while the page is covered, and is dropped when the user leaves the page before
    // it showed (the page itself may outlive the visit). The once-per-process flag stays set.
    bool pageShown() const { return pageShown_; }
    void setPageShown(bool shown);
    bool pageCovered() const { return pageCovered_; }
    void setPageCovered(bool covered);

signals:
    void changed();
    void message(const QString& text, const QString& kind, int durationMs);
    // The notice to show in the popup dialog (once per process).
    void popupNotice(int index);
    void placeChanged();

private:
    void checkPopupNotices();
    // Shows the notice a payment left for the home, if any.
    void showHomeNotice();
    // Emits the popup that fell due once the page is shown, uncovered and without a payment's
    // notice.
    void popupWhenFree();

    AccountScreenServices services_;
    bool* popupShown_;
    std::optional<Json> subscription_;
    QVariantList notices_;
    bool loading_ = true;
    bool refreshing_ = false;
    bool started_ = false;
    std::unique_ptr<Timer> popupTimer_;
    // Runs while a payment's notice is up (its time and the bar's fade).
    std::unique_ptr<Timer> noticeTimer_;
    // The popup notice whose 500 ms are over and that still waits to be shown; -1 when none.
    int duePopup_ = -1;
    bool pageShown_ = true;
    bool pageCovered_ = false;
};

} // namespace quenzit
