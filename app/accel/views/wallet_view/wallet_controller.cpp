/*
 * Holds the wallet's balance, currency symbol and auto-renewal switch, and creates deposit orders.
 * load() fills these values from two requests, and updateAutoRenewal() changes the switch once the
 * service has agreed. A deposit runs from the typed text through parseAmount() to handleDeposit(),
 * which saves the order and hands a DepositOrderController to the view; that page calls loadData()
 * back after payment. The coroutines hold a QPointer to the wallet, because it can be destroyed
 * while they wait. User amounts are whole units, while the balance and the order's amount are in
 * cents.
 */
#include "accel/views/wallet_view/wallet_controller.h"

#include "accel/api/api_client.h"
#include "accel/views/common/account_text.h"
#include "accel/views/wallet_view/deposit_order_controller.h"
#include "common/time/run_detached.h"

#include <QPointer>

#include <exception>
#include <limits>
#include <stdexcept>

namespace quenzit {

namespace {

// The largest whole amount whose cents fit in 64 bits: 92233720368547758 times 100 is
// 9223372036854775800, just below the limit, and one unit more would overflow.
constexpr std::int64_t kWalletLargestAmount = std::numeric_limits<std::int64_t>::max() / 100;

} // namespace

WalletController::WalletController(QObject* parent)
    : WalletController(AccountScreenServices::installed(), parent)
{ }

WalletController::WalletController(AccountScreenServices services, QObject* parent)
    : QObject(parent)
    , services_(std::move(services))
{ }

void WalletController::start()
{
    if (started_)
        return;
    started_ = true;
    loadData();
}

void WalletController::loadData()
{
    runDetached(load());
}

QCoro::Task<> WalletController::load()
{
    loading_ = true;
    emit changed();
    QPointer<WalletController> self(this);
    const AccountScreenServices services = services_;
    try {
        if (!services.api)
            throw std::runtime_error(ApiClient::kNoBaseUrlText);
        // Both calls are made before either is awaited. If either throws, neither reply is applied
        // and the values shown so far stay.
        auto infoTask = services.api->get("/user/info");
        auto configTask = services.api->get("/user/comm/config");
        const ApiResponse info = co_await std::move(infoTask);
        const ApiResponse config = co_await std::move(configTask);
        if (!self)
            co_return;
        // Values are taken one by one: what was read before a malformed one stays.
        if (info.success && info.data.is_object()) {
            const auto found = info.data.find("balance");
            if (found != info.data.end() && !found->is_null()) {
                // The unsigned test comes before the conversion, which would otherwise turn
                // 9223372036854775808 into a negative balance. A fraction such as 12.5 is refused
                // too. The throw also skips the renewal flag and the symbol, which keep their
                // earlier values.
                if (!found->is_number_integer()
                    || (found->is_number_unsigned()
                        && found->get<std::uint64_t>()
                            > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())))
                    throw std::runtime_error("the balance is no integer");
                balance_ = found->get<std::int64_t>();
            } else {
                balance_ = 0;
            }
            const auto renewal = info.data.find("auto_renewal");
            // Only a number equal to 1 means on. A missing entry, null or a JSON true reads as
            // off.
            autoRenewal_ = renewal != info.data.end() && renewal->is_number() && *renewal == 1;
        }
        if (config.success && config.data.is_object()) {
            const auto found = config.data.find("currency_symbol");
            // A missing or null symbol drops the earlier one, so the texts go back to the yuan
            // sign. A refused config reply keeps the earlier symbol.
            if (found == config.data.end() || found->is_null())
                symbol_.reset();
            else if (found->is_string())
                symbol_ = found->get<std::string>();
            else
                throw std::runtime_error("the currency symbol is no text");
        }
    } catch (const std::exception& error) {
        services.print("加载钱包数据失败: " + account_text::exceptionText(error));
    }
    if (!self)
        co_return;
    loading_ = false;
    emit changed();
}

void WalletController::setAutoRenewal(bool on)
{
    runDetached(updateAutoRenewal(on));
}

QCoro::Task<> WalletController::updateAutoRenewal(bool on)
{
    // A second change during a running request is dropped, not queued.
    if (renewalBusy_)
        co_return;
    renewalBusy_ = true;
    emit changed();
    QPointer<WalletController> self(this);
    const AccountScreenServices services = services_;
    try {
        if (!services.api)
            throw std::runtime_error(ApiClient::kNoBaseUrlText);
        Json body = Json::object();
        body["auto_renewal"] = on ? 1 : 0;
        const ApiResponse reply = co_await services.api->post("/user/update", std::move(body));
        if (self) {
            if (reply.success) {
                // The switch follows the service: the flag changes only after a successful reply,
                // so a refusal or an exception leaves the old value, and the final changed() makes
                // the view read it again.
                autoRenewal_ = on;
                notify(on ? "已开启自动续费" : "已关闭自动续费");
            } else {
                notify(account_text::messageOr(reply.message, "设置失败"));
            }
        }
    } catch (const std::exception& error) {
        services.print("更新自动续费设置失败: " + account_text::exceptionText(error));
    }
    if (!self)
        co_return;
    renewalBusy_ = false;
    emit changed();
}

std::optional<std::int64_t> WalletController::parseAmount(std::string_view text)
{
    const QString trimmed = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    // The digits are checked by hand because toLongLong would also take a sign. "+5", "-5", "1.5"
    // and "1e3" are refused, as are digits outside ASCII, while " 050 " is trimmed and gives 50.
    for (const QChar c : trimmed) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    bool ok = false;
    const qlonglong amount = trimmed.toLongLong(&ok, 10);
    // Past the largest amount its cents would wrap: refused like any other bad amount.
    if (!ok || amount <= 0 || amount > kWalletLargestAmount)
        return std::nullopt;
    return amount;
}

QString WalletController::customAmount(const QString& text) const
{
    const auto amount = parseAmount(text.toStdString());
    // Returns the cleaned number, so "050" comes back as "50"; an empty text means the input is no
    // valid amount.
    return amount ? QString::number(*amount) : QString();
}

QString WalletController::confirmQuestion(const QString& amount) const
{
    // The amount is inserted as given, without a check; deposit() parses the text itself.
    return QStringLiteral("确定要充值 ") + symbol() + amount + QStringLiteral(" 吗？");
}

void WalletController::deposit(const QString& amount)
{
    const auto parsed = parseAmount(amount.toStdString());
    if (!parsed) {
        notify("请输入有效金额");
        return;
    }
    runDetached(handleDeposit(*parsed));
}

QCoro::Task<> WalletController::handleDeposit(std::int64_t amount)
{
    // The range is tested again because a direct call does not pass through parseAmount(), and the
    // multiplication by 100 below relies on it. A call while an order is being created is ignored.
    if (creatingOrder_ || amount <= 0 || amount > kWalletLargestAmount)
        co_return;
    creatingOrder_ = true;
    emit changed();
    QPointer<WalletController> self(this);
    const AccountScreenServices services = services_;
    std::optional<std::string> failure;
    std::string tradeNo;
    try {
        if (!services.api)
            throw std::runtime_error(ApiClient::kNoBaseUrlText);
        Json order = Json::object();
        order["period"] = "deposit";
        // The service gets cents: an amount of 50 is sent as 5000.
        order["deposit_amount"] = amount * 100;
        order["plan_id"] = 0;
        const ApiResponse reply = co_await services.api->post("/user/order/save", std::move(order));
        // A successful reply without data counts as a failure, as there would be no trade number
        // to open the order page with.
        if (!reply.success || reply.data.is_null())
            failure = account_text::messageOr(reply.message, "创建充值订单失败");
        else
            tradeNo = account_text::textForm(reply.data);
    } catch (const std::exception& error) {
        failure = "创建订单失败: " + account_text::exceptionText(error);
    }
    if (!self)
        co_return;
    // The flag is cleared before the outcome is looked at, so a failed order can be tried again.
    creatingOrder_ = false;
    emit changed();
    if (failure) {
        notify(*failure);
        co_return;
    }
    // The order page keeps this callback until the payment is done; the QPointer makes it do
    // nothing if the wallet is gone by then.
    auto reload = [self] {
        if (self)
            self->loadData();
    };
    // The page gets the amount in whole units and the symbol as it stands now, so a later reload
    // does not change its text. As a child of the wallet it is deleted with it at the latest.
    auto* order = new DepositOrderController(services_, tradeNo, amount, symbol_, reload, this);
    emit orderReady(order);
}

void WalletController::notify(const std::string& text)
{
    emit message(QString::fromStdString(text), QStringLiteral("info"), 4000);
}

QString WalletController::symbol() const
{
    return QString::fromStdString(symbol_.value_or(account_text::kYuan));
}

QString WalletController::balanceText() const
{
    return QString::fromStdString(account_text::moneyText(balance_, symbol_.value_or(account_text::kYuan)));
}

QVariantList WalletController::presets() const
{
    QVariantList list;
    // The amount goes out as plain digits, the form deposit() accepts; the symbol appears only in
    // the label, since parseAmount() would refuse it.
    for (const std::int64_t amount : kPresets)
        list.append(QVariantMap {{QStringLiteral("amount"), QString::number(amount)},
            {QStringLiteral("label"), symbol() + QString::number(amount)}});
    return list;
}

} // namespace quenzit
