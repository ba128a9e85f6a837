/*
 * Drives the invitation page: the codes, the commission figures, the paged commission records and
 * the forms that withdraw or transfer commission. loadData() fetches codes, figures and settings
 * together, then has loadDetails() bring the first page of records. A form checks the user's input
 * against the balance it was opened with and passes it to withdraw() or transfer(). These two and
 * generate() report through message and, on success, run loadData() again so the page shows the
 * panel's new state. Replies are held as Json and become display text when stats(), codes() and
 * records() are read.
 */
#include "accel/views/invite_view/invite_controller.h"

#include "accel/api/api_client.h"
#include "accel/api/user_api.h"
#include "accel/config/app_config.h"
#include "accel/views/common/account_text.h"
#include "common/system/clipboard_writer.h"
#include "common/time/run_detached.h"

#include <QPointer>

#include <exception>
#include <stdexcept>
#include <utility>

namespace quenzit {

namespace {

constexpr int kInviteMessageMs = 4000;

// The first and fourth statistics: the number as received; missing or null 0.
std::string inviteStatNumber(const Json& stat, std::size_t position)
{
    if (!stat.is_array() || position >= stat.size() || stat[position].is_null())
        return "0";
    return account_text::textForm(stat[position]);
}

// Returns a reference into `object`, or to a shared null when the key is missing, so no copy is
// made. The object must outlive the result: do not pass a temporary and keep the reference.
const Json& inviteMemberOrNull(const Json& object, const char* key)
{
    static const Json none;
    if (!object.is_object())
        return none;
    const auto found = object.find(key);
    return found == object.end() ? none : *found;
}

// Commission in cents: an integer or a text that spells one; a real (a share of a commission
// split over several levels) as account_text::readCents reads it; anything else 0.
std::int64_t inviteCents(const Json& value)
{
    return value.is_number() || value.is_string() ? account_text::readCentsOrText(value) : 0;
}

// A missing and an empty message both give the fallback. Callers also put the text of a caught
// exception into reply.message, so it reaches the user the same way.
QString inviteReplyText(const ApiResponse& reply, const char* fallback)
{
    return QString::fromStdString(reply.message && !reply.message->empty() ? *reply.message : fallback);
}

} // namespace

// Balance, methods and symbol are a snapshot from the moment the form is opened; a later reload of
// the screen does not change them.
CommissionForm::CommissionForm(InviteController& screen, bool isWithdraw, std::int64_t available,
    QStringList methods, QString symbol, QObject* parent)
    : QObject(parent)
    , screen_(&screen)
    , isWithdraw_(isWithdraw)
    , available_(available)
    , methods_(std::move(methods))
    , symbol_(std::move(symbol))
{
    // The first method is preselected. With an empty list method_ stays unset, and submit()
    // refuses a withdrawal with kNoMethod.
    if (!methods_.isEmpty())
        method_ = methods_.front();
}

QString CommissionForm::availableText() const
{
    return QString::fromStdString(account_text::moneyText(available_, symbol_.toStdString()));
}

void CommissionForm::setMethod(const QString& method)
{
    // A method outside the list is ignored, so method_ holds nothing but an offered one.
    if (!methods_.contains(method) || method_ == method)
        return;
    method_ = method;
    emit changed();
}

// False means the input was refused and errorText_ says why. True means no more than that the
// input passed: the panel's answer comes later, as a message of the screen.
bool CommissionForm::submit(const QString& amountText, const QString& account)
{
    const auto fail = [this](const char* text) {
        errorText_ = QString::fromUtf8(text);
        emit changed();
        return false;
    };
    const std::optional<std::int64_t> cents = account_text::yuanTextToCents(amountText.toStdString());
    if (!cents)
        return fail(kInvalidAmount);
    // The first check that fails decides the text. The whole balance may be withdrawn: with
    // available_ at 5000 cents, 5000 passes and 5001 is refused.
    if (isWithdraw_) {
        if (*cents > available_)
            return fail(kAboveAvailable);
        if (!method_)
            return fail(kNoMethod);
        if (account.trimmed().isEmpty())
            return fail(kNoAccount);
    }
    // Clears the text of an earlier failed attempt, which would otherwise stay beside accepted
    // input.
    errorText_.clear();
    emit changed();
    emit accepted();
    if (screen_) {
        // The arguments are passed by value, so the screen's coroutine needs nothing from the form
        // once it has started.
        if (isWithdraw_)
            runDetached(screen_->withdraw(account.trimmed().toStdString(), *cents, method_->toStdString()));
        else
            runDetached(screen_->transfer(*cents));
    }
    return true;
}

InviteController::InviteController(QObject* parent)
    : InviteController(AccountScreenServices::installed(), parent)
{ }

InviteController::InviteController(AccountScreenServices services, QObject* parent)
    : QObject(parent)
    , services_(std::move(services))
{ }

// The guard makes repeated calls harmless for the first load; reload() has none and loads on each
// call.
void InviteController::start()
{
    if (started_)
        return;
    started_ = true;
    runDetached(loadData());
}

void InviteController::reload()
{
    runDetached(loadData());
}

void InviteController::reloadDetails()
{
    runDetached(loadDetails(true));
}

void InviteController::loadMore()
{
    ++page_;
    runDetached(loadDetails(false));
}

void InviteController::generateCode()
{
    runDetached(generate());
}

QCoro::Task<> InviteController::loadData()
{
    // Stays true until the first page of records has been dealt with as well, not just the two
    // requests below.
    loading_ = true;
    emit changed();
    QPointer<InviteController> self(this);
    try {
        // Thrown into this function's own catch, so missing services are logged and end the
        // loading state like a failed request.
        if (!services_.api || !services_.userApi)
            throw std::runtime_error(ApiClient::kNoBaseUrlText);
        // Both requests go out at once; the screen waits for both.
        auto inviteTask = services_.userApi->getInviteData();
        auto configTask = services_.api->get("/user/comm/config");
        const ApiResponse invite = co_await std::move(inviteTask);
        const ApiResponse config = co_await std::move(configTask);
        if (!self)
            co_return;
        // A failed reply keeps the codes and figures already held. A successful one without these
        // fields sets empty arrays, so code that iterates or indexes them still finds arrays.
        if (invite.success && invite.data.is_object()) {
            const Json& codes = inviteMemberOrNull(invite.data, "codes");
            const Json& stat = inviteMemberOrNull(invite.data, "stat");
            codes_ = codes.is_array() ? codes : Json::array();
            stat_ = stat.is_array() ? stat : Json::array();
        }
        // Judged apart from the invite reply: either one can fail while the other is still
        // applied.
        if (config.success && config.data.is_object()) {
            std::vector<std::string> methods;
            const Json& listed = inviteMemberOrNull(config.data, "withdraw_methods");
            if (listed.is_array()) {
                for (const Json& method : listed)
                    methods.push_back(account_text::textForm(method));
            }
            // Replaced even when the reply lists no methods, so methods that are no longer offered
            // do not linger.
            withdrawMethods_ = std::move(methods);
            const Json& closed = inviteMemberOrNull(config.data, "withdraw_close");
            // Of the numbers, 1 alone closes withdrawals; withdrawForm() then hands out no form.
            withdrawClosed_ = account_text::isNumber(closed) && account_text::readNumber(closed) == 1;
            const Json& symbol = inviteMemberOrNull(config.data, "currency_symbol");
            // A missing symbol clears the earlier one, and symbol() falls back to kYuan.
            currencySymbol_ = symbol.is_null() ? std::nullopt
                                               : std::optional<std::string>(account_text::textForm(symbol));
        }
        // Announces codes and figures now, as the records still need another request.
        emit changed();
        co_await loadDetails(true);
    } catch (const std::exception& error) {
        if (self)
            services_.print(std::string("加载邀请数据失败: ") + account_text::exceptionText(error));
    }
    if (!self)
        co_return;
    // Also reached after an exception, since the catch above falls through; the page does not stay
    // in its loading state.
    loading_ = false;
    emit changed();
}

// Fetches the page numbered page_. With `reset` it starts over at page 1 and replaces the records;
// without it the reply is appended, so 10 held records and 10 received make 20.
QCoro::Task<> InviteController::loadDetails(bool reset)
{
    // One request at a time: two replies arriving together could otherwise append to the same list
    // in mixed order.
    if (detailsLoading_)
        co_return;
    // Emptied before the request goes out, so old records are not shown as the new first page, and
    // after a failure the list stays empty.
    if (reset) {
        page_ = 1;
        records_ = Json::array();
    }
    detailsLoading_ = true;
    emit changed();
    QPointer<InviteController> self(this);
    try {
        if (!services_.userApi)
            throw std::runtime_error(ApiClient::kNoBaseUrlText);
        const ApiResponse reply = co_await services_.userApi->getInviteDetails(page_);
        if (!self)
            co_return;
        if (reply.success && !reply.data.is_null()) {
            // Two reply shapes are accepted: an object holding both "total" and "data", or the
            // bare list handled further down.
            if (reply.data.is_object()) {
                total_ = account_text::readMember(reply.data, "total");
                const Json& list = inviteMemberOrNull(reply.data, "data");
                const Json received = list.is_array() ? list : Json::array();
                if (reset)
                    records_ = received;
                else
                    records_.insert(records_.end(), received.begin(), received.end());
            } else if (reply.data.is_array()) {
                if (reset)
                    records_ = reply.data;
                else
                    records_.insert(records_.end(), reply.data.begin(), reply.data.end());
                // Panels send the list as "data" and its total beside it; without a total, the
                // records held are all there is.
                const Json& total = inviteMemberOrNull(reply.body, "total");
                total_ = account_text::isNumber(total) ? account_text::readNumber(total)
                                                       : static_cast<std::int64_t>(records_.size());
            }
        }
    } catch (const std::exception& error) {
        if (self)
            services_.print(std::string("加载邀请详情失败: ") + account_text::exceptionText(error));
    }
    // The exception path comes through here too, so this test also covers a screen destroyed while
    // the request was failing.
    if (!self)
        co_return;
    detailsLoading_ = false;
    emit changed();
}

QCoro::Task<> InviteController::generate()
{
    QPointer<InviteController> self(this);
    if (!services_.userApi)
        co_return;
    ApiResponse reply;
    try {
        reply = co_await services_.userApi->generateInviteCode();
    } catch (const std::exception& error) {
        // Turns the exception into a reply with a message, so one branch below reports both a
        // refused and a broken request.
        reply.message = account_text::exceptionText(error);
    }
    if (!self)
        co_return;
    if (reply.success) {
        emit message(QStringLiteral("生成成功"), QStringLiteral("success"), kInviteMessageMs);
        // The reply is not used to extend codes_; the new code appears through the full reload.
        runDetached(loadData());
    } else {
        emit message(inviteReplyText(reply, "生成失败"), QStringLiteral("error"), kInviteMessageMs);
    }
}

// The strings are taken by value because the caller does not wait: they must live in the
// coroutine, not in the form.
QCoro::Task<> InviteController::withdraw(std::string account, std::int64_t cents, std::string method)
{
    QPointer<InviteController> self(this);
    if (!services_.userApi)
        co_return;
    ApiResponse reply;
    try {
        reply = co_await services_.userApi->withdrawCommission(std::move(account), cents, std::move(method));
    } catch (const std::exception& error) {
        reply.message = account_text::exceptionText(error);
    }
    if (!self)
        co_return;
    if (reply.success) {
        emit message(QStringLiteral("提现申请已提交"), QStringLiteral("success"), kInviteMessageMs);
        // The reload brings the figures up to date, so the next form opens with the panel's
        // balance instead of the old one.
        runDetached(loadData());
    } else {
        emit message(inviteReplyText(reply, "提现申请失败"), QStringLiteral("error"), kInviteMessageMs);
    }
}

// Same course as withdraw(), but the amount is all that is sent.
QCoro::Task<> InviteController::transfer(std::int64_t cents)
{
    QPointer<InviteController> self(this);
    if (!services_.userApi)
        co_return;
    ApiResponse reply;
    try {
        reply = co_await services_.userApi->transferCommission(cents);
    } catch (const std::exception& error) {
        reply.message = account_text::exceptionText(error);
    }
    if (!self)
        co_return;
    if (reply.success) {
        emit message(QStringLiteral("转账成功"), QStringLiteral("success"), kInviteMessageMs);
        runDetached(loadData());
    } else {
        emit message(inviteReplyText(reply, "转账失败"), QStringLiteral("error"), kInviteMessageMs);
    }
}

void InviteController::copyCode(int index)
{
    if (index < 0 || index >= static_cast<int>(codes_.size()))
        return;
    const std::string code
        = account_text::textForm(inviteMemberOrNull(codes_[static_cast<std::size_t>(index)], "code"));
    // No configuration and an empty address come to the same: the bare code is copied, and the
    // message below names a code instead of a link.
    const AppConfig* config = services_.remoteConfig ? services_.remoteConfig() : nullptr;
    const std::string address = config ? config->invitationWebsite : std::string();
    if (services_.clipboard)
        services_.clipboard->setText(QString::fromStdString(inviteLink(address, code)));
    emit message(QString::fromUtf8(address.empty() ? "邀请码已复制" : "邀请链接已复制"),
        QStringLiteral("success"), kInviteMessageMs);
}

// Without an address the result is the code itself; otherwise code A1 gives the address followed
// by "/#/register?code=A1".
std::string InviteController::inviteLink(const std::string& address, const std::string& code)
{
    // The address is joined as configured: a trailing slash stays (two slashes before "#").
    return address.empty() ? code : address + "/#/register?code=" + code;
}

// Null while withdrawals are closed, so the caller must test the result. Each successful call
// builds a new form with the balance of that moment.
QObject* InviteController::withdrawForm()
{
    if (withdrawClosed_)
        return nullptr;
    QStringList methods;
    for (const auto& method : withdrawMethods_)
        methods.append(QString::fromStdString(method));
    return new CommissionForm(*this, true, withdrawable(), methods, QString::fromStdString(symbol()));
}

QObject* InviteController::transferForm()
{
    // Needs no methods, and does not depend on withdrawClosed_: a transfer stays possible while
    // withdrawals are closed.
    return new CommissionForm(*this, false, withdrawable(), {}, QString::fromStdString(symbol()));
}

std::string InviteController::symbol() const
{
    return currencySymbol_.value_or(account_text::kYuan);
}

std::string InviteController::formatMoney(const Json& value) const
{
    return account_text::moneyText(inviteCents(value), symbol());
}

std::string InviteController::formatDate(const Json& seconds)
{
    return account_text::dateText(seconds, "yyyy-MM-dd HH:mm");
}

// A position the panel did not send counts as 0 cents, which makes the forms open with an empty
// balance before the first load.
std::int64_t InviteController::statAt(std::size_t position) const
{
    if (!stat_.is_array() || position >= stat_.size())
        return 0;
    return inviteCents(stat_[position]);
}

std::int64_t InviteController::withdrawable() const
{
    // The same position that stats() shows as "withdrawable"; the two must stay in step, or the
    // form would check against another figure than the page displays.
    return statAt(4);
}

QVariantMap InviteController::stats() const
{
    const auto at = [this](std::size_t position) -> Json {
        return stat_.is_array() && position < stat_.size() ? stat_[position] : Json();
    };
    // Positions 0 and 3 are plain numbers shown as received; 1, 2 and 4 are cents. So [3, 12000,
    // 500, 10, 8000] reads as 3 registered, a rate of 10%, and 12000, 500 and 8000 cents as money.
    return {
        {QStringLiteral("registered"), QString::fromStdString(inviteStatNumber(stat_, 0))},
        {QStringLiteral("rate"), QString::fromStdString(inviteStatNumber(stat_, 3) + "%")},
        {QStringLiteral("confirmed"), QString::fromStdString(formatMoney(at(1)))},
        {QStringLiteral("pending"), QString::fromStdString(formatMoney(at(2)))},
        {QStringLiteral("withdrawable"), QString::fromStdString(formatMoney(at(4)))},
    };
}

QVariantList InviteController::codes() const
{
    QVariantList list;
    for (const Json& record : codes_) {
        const Json& pv = inviteMemberOrNull(record, "pv");
        list.append(QVariantMap {
            {QStringLiteral("code"),
                QString::fromStdString(account_text::textForm(inviteMemberOrNull(record, "code")))},
            {QStringLiteral("visits"),
                QString::fromStdString(pv.is_null() ? "0" : account_text::textForm(pv))},
        });
    }
    return list;
}

QVariantList InviteController::records() const
{
    QVariantList list;
    for (const Json& record : records_) {
        const Json& earned = inviteMemberOrNull(record, "get_amount");
        const Json& tradeNo = inviteMemberOrNull(record, "trade_no");
        // Kept as a number besides the formatted text so that "earned" can be tested: a commission
        // that is missing or 0 gives false, though its text still carries the plus sign.
        const std::int64_t earnedCents = inviteCents(earned);
        list.append(QVariantMap {
            {QStringLiteral("order"),
                QString::fromStdString("订单: " + formatMoney(inviteMemberOrNull(record, "order_amount")))},
            {QStringLiteral("commission"), QString::fromStdString("+" + formatMoney(earned))},
            {QStringLiteral("earned"), earnedCents > 0},
            {QStringLiteral("tradeNo"),
                QString::fromStdString(tradeNo.is_null() ? std::string() : account_text::textForm(tradeNo))},
            {QStringLiteral("date"),
                QString::fromStdString(formatDate(inviteMemberOrNull(record, "created_at")))},
        });
    }
    return list;
}

} // namespace quenzit
