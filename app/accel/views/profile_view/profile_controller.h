#pragma once

#include "accel/views/common/account_services.h"
#include "accel/views/profile_view/profile_services.h"
#include "common/json/json_reader.h"
#include "common/time/clock.h"

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <string>

namespace quenzit {

class GiftCardController;
class ResetTrafficSheetController;
class Timer;

// The user centre: the subscription record and the group link, the reload rule, the value texts
// of the user and traffic cards, the support entries' actions, the gift card, the update check,
// sign-out and the traffic reset purchase up to its payment sheet.
//
// The view calls loadIfNeeded when the page is shown again (its navigation entry chosen, a page
// pushed over it closed) and when the application becomes active; never on its own redraws, so
// a slow service cannot keep the page reloading.
class ProfileController : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool hasError READ hasError NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(QString email READ email NOTIFY changed)
    Q_PROPERTY(QString planText READ planText NOTIFY changed)
    Q_PROPERTY(QString expiryText READ expiryText NOTIFY changed)
    Q_PROPERTY(bool expiryRed READ expiryRed NOTIFY changed)
    Q_PROPERTY(QString trafficText READ trafficText NOTIFY changed)
    Q_PROPERTY(double usageFill READ usageFill NOTIFY changed)
    Q_PROPERTY(bool usageRed READ usageRed NOTIFY changed)
    Q_PROPERTY(QString resetText READ resetText NOTIFY changed)
    Q_PROPERTY(bool hasCustomerService READ hasCustomerService NOTIFY changed)
    Q_PROPERTY(bool hasWebsite READ hasWebsite NOTIFY changed)
    Q_PROPERTY(bool hasGroupLink READ hasGroupLink NOTIFY changed)
    Q_PROPERTY(QString versionText READ versionText CONSTANT)
    Q_PROPERTY(bool loggingOut READ loggingOut NOTIFY changed)
    Q_PROPERTY(bool ordering READ ordering NOTIFY changed)

public:
    static constexpr std::chrono::milliseconds kSignOutDelay {100};
    static constexpr int kMessageMs = 4000;

    explicit ProfileController(QObject* parent = nullptr);
    ProfileController(
        AccountScreenServices services, ProfileScreenServices profile, QObject* parent = nullptr);
    ~ProfileController() override;

    // The first load; later calls do nothing.
    Q_INVOKABLE void start();
    // Pull-to-refresh, "重试" and the reload after a redemption or a paid reset.
    Q_INVOKABLE void reload();
    // The reload rule: loads when no load started yet or the last one started 5 s or more ago.
    Q_INVOKABLE void loadIfNeeded();

    Q_INVOKABLE void toPlans();
    Q_INVOKABLE void emailCopied();
    // Opens an http or https address in the browser; anything else gives "无法打开链接: ".
    Q_INVOKABLE void openUrl(const QString& text);
    Q_INVOKABLE void openCustomerService();
    Q_INVOKABLE void openWebsite();
    Q_INVOKABLE void openGroup();
    // The current profile's id as decimal text (empty: none). True when the override page opens.
    Q_INVOKABLE bool openCustomOverwrite(const QString& profileId);
    // A new gift card dialog's logic, owned by this page.
    Q_INVOKABLE QObject* giftCard();
    Q_INVOKABLE void checkUpdate();
    // After the confirmation: the wipe, the stored login, then signedOut 100 ms later.
    Q_INVOKABLE void logout();
    // "流量重置": the no-plan message, or resetConfirmationRequested for the dialog.
    Q_INVOKABLE void requestResetTraffic();
    // "继续" in the confirmation.
    Q_INVOKABLE void confirmResetTraffic();

    QCoro::Task<> loadUserData();
    QCoro::Task<> runCheckUpdate();
    QCoro::Task<> runLogout();
    QCoro::Task<> createResetTrafficOrder(Json planId);
    QCoro::Task<Json> loadPaymentMethods();

    // An integer as it stands, a text that spells one parsed, a real as account_text::readCents
    // reads it, anything else 0; as money text.
    static std::string formatMoney(const Json& value);

    bool loading() const { return loading_; }
    bool hasError() const { return errorText_.has_value(); }
    QString errorText() const { return QString::fromStdString(errorText_.value_or("")); }
    QString email() const;
    QString planText() const;
    QString expiryText() const;
    bool expiryRed() const;
    QString trafficText() const;
    double usageFill() const;
    bool usageRed() const;
    QString resetText() const;
    bool hasCustomerService() const;
    bool hasWebsite() const;
    bool hasGroupLink() const { return groupLink_.has_value() && !groupLink_->empty(); }
    QString versionText() const;
    bool loggingOut() const { return loggingOut_; }
    bool ordering() const { return ordering_; }
    const std::optional<Json>& record() const { return record_; }
    const std::optional<std::string>& groupLink() const { return groupLink_; }

    void showMessage(const std::string& text, AccountMessageKind kind);

signals:
    void changed();
    // kind: "success", "error" or "info".
    void message(const QString& text, const QString& kind, int durationMs);
    void resetConfirmationRequested();
    void resetSheetReady(quenzit::ResetTrafficSheetController* sheet);
    void overwriteRequested(const QString& profileId);
    // Sign-out finished here: the gate shows the sign-in page.
    void signedOut();

private:
    Json member(const char* key) const;
    std::int64_t usedBytes() const;
    std::int64_t nowMs() const;

    AccountScreenServices services_;
    ProfileScreenServices profile_;
    std::optional<Json> record_;
    std::optional<std::string> groupLink_;
    std::optional<std::string> errorText_;
    std::optional<Clock::MonotonicTime> lastLoad_;
    std::string lastLoadText_;
    Json pendingResetPlan_;
    bool loading_ = true;
    bool started_ = false;
    bool loggingOut_ = false;
    bool ordering_ = false;
    std::unique_ptr<Timer> signOutTimer_;
};

} // namespace quenzit
