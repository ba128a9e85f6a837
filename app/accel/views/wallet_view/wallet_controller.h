#pragma once

#include "accel/views/common/account_services.h"
#include "common/json/json_reader.h"

#include <QObject>
#include <QString>
#include <QVariantList>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quenzit {

class DepositOrderController;

// The wallet: the balance in cents, automatic renewal from the balance, and deposits of a preset
// or typed amount, each an order the deposit order page then pays. Amounts cross to the view as
// text, so no amount ever passes through a QML number.
class WalletController : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString balanceText READ balanceText NOTIFY changed)
    Q_PROPERTY(QString symbol READ symbol NOTIFY changed)
    Q_PROPERTY(bool autoRenewal READ autoRenewal NOTIFY changed)
    Q_PROPERTY(bool renewalBusy READ renewalBusy NOTIFY changed)
    // True while a deposit order is being created (the page's undismissable progress).
    Q_PROPERTY(bool creatingOrder READ creatingOrder NOTIFY changed)
    // [{"amount": text, "label": "¥10"}].
    Q_PROPERTY(QVariantList presets READ presets NOTIFY changed)

public:
    static constexpr std::int64_t kPresets[] = {10, 30, 50, 100, 200, 500};

    explicit WalletController(QObject* parent = nullptr);
    WalletController(AccountScreenServices services, QObject* parent = nullptr);

    Q_INVOKABLE void start();
    Q_INVOKABLE void loadData();
    // The switch was moved; it shows autoRenewal, which changes only when the service agrees.
    Q_INVOKABLE void setAutoRenewal(bool on);
    // The typed amount as a whole number in decimal text, or empty when refused.
    Q_INVOKABLE QString customAmount(const QString& text) const;
    // "确定要充值 ¥50 吗？".
    Q_INVOKABLE QString confirmQuestion(const QString& amount) const;
    // Runs after the confirmation answered yes; `amount` as customAmount gives it.
    Q_INVOKABLE void deposit(const QString& amount);

    QCoro::Task<> load();
    QCoro::Task<> updateAutoRenewal(bool on);
    QCoro::Task<> handleDeposit(std::int64_t amount);

    // A typed amount: decimal digits with blanks around, greater than 0 and small enough that its
    // cents fit a signed 64-bit integer.
    static std::optional<std::int64_t> parseAmount(std::string_view text);

    bool loading() const { return loading_; }
    std::int64_t balance() const { return balance_; }
    QString balanceText() const;
    QString symbol() const;
    const std::optional<std::string>& currencySymbol() const { return symbol_; }
    bool autoRenewal() const { return autoRenewal_; }
    bool renewalBusy() const { return renewalBusy_; }
    bool creatingOrder() const { return creatingOrder_; }
    QVariantList presets() const;

signals:
    void changed();
    void message(const QString& text, const QString& kind, int durationMs);
    // The order is made: the page pushes the deposit order page with this controller.
    void orderReady(quenzit::DepositOrderController* order);

private:
    void notify(const std::string& text);

    AccountScreenServices services_;
    bool loading_ = true;
    bool started_ = false;
    std::int64_t balance_ = 0;
    std::optional<std::string> symbol_;
    bool autoRenewal_ = false;
    bool renewalBusy_ = false;
    bool creatingOrder_ = false;
};

} // namespace quenzit
