#pragma once

#include "accel/views/common/account_services.h"
#include "common/json/json_reader.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <optional>
#include <string>

namespace quenzit {

class InviteController;

// The payout or the commission-to-balance dialog: what it took from the screen when it opened
// (the withdrawable cents, the methods) and its chosen method. "提交"/"确定" test the entry here;
// the dialog closes on accepted and the request goes out through the screen.
class CommissionForm : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isWithdraw READ isWithdraw CONSTANT)
    Q_PROPERTY(QString availableText READ availableText CONSTANT)
    Q_PROPERTY(QStringList methods READ methods CONSTANT)
    Q_PROPERTY(QString method READ method WRITE setMethod NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)

public:
    static constexpr const char* kInvalidAmount = "请输入有效金额";
    static constexpr const char* kAboveAvailable = "提现金额不能大于可提佣金";
    static constexpr const char* kNoMethod = "请选择提现方式";
    static constexpr const char* kNoAccount = "请输入收款账户";

    CommissionForm(InviteController& screen, bool isWithdraw, std::int64_t available, QStringList methods,
        QString symbol, QObject* parent = nullptr);

    // Tests the entry in the dialog's order; on a pass it hands the request to the screen and
    // emits accepted. The account is ignored for a transfer.
    Q_INVOKABLE bool submit(const QString& amountText, const QString& account = {});

    bool isWithdraw() const { return isWithdraw_; }
    std::int64_t available() const { return available_; }
    QString availableText() const;
    QStringList methods() const { return methods_; }
    QString method() const { return method_.value_or(QString()); }
    void setMethod(const QString& method);
    QString errorText() const { return errorText_; }

signals:
    void changed();
    void accepted();

private:
    QPointer<InviteController> screen_;
    bool isWithdraw_;
    std::int64_t available_;
    QStringList methods_;
    QString symbol_;
    std::optional<QString> method_;
    QString errorText_;
};

// The invitations and commission screen: the invitation data and account settings, the paged
// commission records, code generation, link copies and the two commission requests.
class InviteController : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool detailsLoading READ detailsLoading NOTIFY changed)
    Q_PROPERTY(QVariantMap stats READ stats NOTIFY changed)
    Q_PROPERTY(QVariantList codes READ codes NOTIFY changed)
    Q_PROPERTY(QVariantList records READ records NOTIFY changed)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY changed)
    Q_PROPERTY(bool withdrawClosed READ withdrawClosed NOTIFY changed)

public:
    static constexpr int kPageSize = 10;

    explicit InviteController(QObject* parent = nullptr);
    InviteController(AccountScreenServices services, QObject* parent = nullptr);

    // Opening the screen: the first load.
    Q_INVOKABLE void start();
    Q_INVOKABLE void reload();
    // Pull on the records tab: page 1 again.
    Q_INVOKABLE void reloadDetails();
    // "加载更多": the next page; the page number stays advanced when it fails.
    Q_INVOKABLE void loadMore();
    Q_INVOKABLE void generateCode();
    // The copy button of the code row at `index`.
    Q_INVOKABLE void copyCode(int index);
    // The dialogs, owned by the caller (the view parents them to the popup). The payout form
    // is none while payouts are closed.
    Q_INVOKABLE QObject* withdrawForm();
    Q_INVOKABLE QObject* transferForm();

    QCoro::Task<> loadData();
    QCoro::Task<> loadDetails(bool reset = false);
    QCoro::Task<> generate();
    QCoro::Task<> withdraw(std::string account, std::int64_t cents, std::string method);
    QCoro::Task<> transfer(std::int64_t cents);

    // Money as this screen shows it: an integer, or a text that spells one; a real as
    // account_text::readCents reads it; anything else 0.
    std::string formatMoney(const Json& value) const;
    // "yyyy-MM-dd HH:mm" in local time; "-" for 0 or none.
    static std::string formatDate(const Json& seconds);
    // The text the copy button puts on the clipboard for the invitation page address.
    static std::string inviteLink(const std::string& address, const std::string& code);

    bool loading() const { return loading_; }
    bool detailsLoading() const { return detailsLoading_; }
    QVariantMap stats() const;
    QVariantList codes() const;
    QVariantList records() const;
    bool hasMore() const { return static_cast<std::int64_t>(records_.size()) < total_; }
    bool withdrawClosed() const { return withdrawClosed_; }
    std::int64_t total() const { return total_; }
    std::int64_t page() const { return page_; }
    std::int64_t withdrawable() const;
    const std::vector<std::string>& withdrawMethods() const { return withdrawMethods_; }
    std::string symbol() const;

signals:
    void changed();
    void message(const QString& text, const QString& kind, int durationMs);

private:
    void show(const std::string& text, AccountMessageKind kind);
    std::int64_t statAt(std::size_t position) const;

    AccountScreenServices services_;
    bool started_ = false;
    bool loading_ = true;
    Json codes_ = Json::array();
    Json stat_ = Json::array();
    Json records_ = Json::array();
    std::int64_t total_ = 0;
    std::int64_t page_ = 1;
    bool detailsLoading_ = false;
    std::vector<std::string> withdrawMethods_;
    bool withdrawClosed_ = true;
    std::optional<std::string> currencySymbol_;
};

} // namespace quenzit
