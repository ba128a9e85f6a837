/*
 * Turns the account service's calls into paths and JSON bodies for ApiClient, and reads single
 * notices out of JSON. Most calls just hand back the client's task. login() and registerAccount()
 * await the reply themselves, because storeLogin() has to pass its credentials to AuthService
 * before the caller sees it.
 */
#include "accel/api/user_api.h"

#include "accel/auth/auth_service.h"
#include "accel/config/decimal_text.h"

#include <QString>

#include <cmath>
#include <limits>
#include <utility>

namespace quenzit {

namespace {

// A missing member and a null one both give nullopt. A value that isn't a string is still taken,
// in the text form ApiClient gives it.
std::optional<std::string> memberText(const Json& object, std::string_view key)
{
    const auto found = object.find(key);
    if (found == object.end() || found->is_null())
        return std::nullopt;
    return ApiClient::textForm(*found);
}

std::string flag(bool value)
{
    return value ? "true" : "false";
}

} // namespace

Notice Notice::fromJson(const Json& json)
{
    const JsonReader reader(json);
    Notice notice;
    notice.title = reader.text("title", {});
    notice.content = reader.text("content", {});
    notice.imgUrl = reader.optionalText("img_url");
    // Without "tags" the vector stays empty. Elements needn't be strings, since each is converted
    // to its text form.
    if (const Json* tags = reader.find("tags")) {
        requireJsonList(*tags, reader.keyPath("tags"));
        for (const auto& tag : *tags)
            notice.tags.push_back(ApiClient::textForm(tag));
    }
    // "id" and "created_at" are read like "show" by the service's record, which never fails.
    notice.show = asInt(json.value("show", Json()));
    return notice;
}

std::int64_t Notice::asInt(const Json& value)
{
    if (value.is_number_integer())
        return value.get<std::int64_t>();
    if (value.is_number_unsigned()) {
        const auto unsignedValue = value.get<std::uint64_t>();
        return unsignedValue > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
            ? 0
            : static_cast<std::int64_t>(unsignedValue);
    }
    if (value.is_boolean())
        return value.get<bool>() ? 1 : 0;
    if (value.is_number_float()) {
        // Truncation goes toward zero: 2.9 gives 2 and -2.9 gives -2. The bound of 9.2e18 lies a
        // little below 2^63 (about 9.223e18), so the cast can't overflow; a number between the two
        // gives 0 as well.
        const double number = std::trunc(value.get<double>());
        // Outside 64 bits (or not a number) there is no integer part to keep.
        if (!std::isfinite(number) || std::abs(number) >= 9.2e18)
            return 0;
        return static_cast<std::int64_t>(number);
    }
    if (value.is_string())
        return parseDecimalInteger(value.get_ref<const std::string&>()).value_or(0);
    return 0;
}

UserApi::UserApi(ApiClient& client, AuthService& auth, CommonPrint& print)
    : client_(client)
    , auth_(auth)
    , print_(print)
{ }

std::string UserApi::maskEmail(std::string_view email)
{
    // Decoded first so that the cut counts UTF-16 units and not bytes, which keeps an accented
    // letter whole.
    const QString text = QString::fromUtf8(email.data(), static_cast<qsizetype>(email.size()));
    const QStringList parts = text.split(u'@');
    if (parts.size() != 2)
        return std::string(email);
    const QString& local = parts[0];
    // "anna" becomes "an***", but "al" becomes "a***", so that a two-letter local part isn't shown
    // in full. An empty one gives just "***".
    const QString kept = local.size() > 2 ? local.left(2) : local.left(1);
    return (kept + QStringLiteral("***@") + parts[1]).toStdString();
}

// Returns true when saveAuth() was called, which doesn't mean that either value was present: a
// missing one is passed on as nullopt. On false the AuthService is left untouched.
bool UserApi::storeLogin(const ApiResponse& response)
{
    if (!response.success || !response.data.is_object())
        return false;
    auth_.saveAuth(memberText(response.data, "auth_data"), memberText(response.data, "token"));
    return true;
}

QCoro::Task<ApiResponse> UserApi::login(std::string email, std::string password)
{
    // The password stays out of the log entirely, its length included.
    print_.log("[AUTH][LOGIN] start baseUrl=" + client_.apiBaseUrl() + " email=" + maskEmail(email)
        + " hasAuthData=" + flag(auth_.isLoggedIn()));
    // The email is moved from here, so the log line that masks it has to come before.
    QCoro::Task<ApiResponse> request = client_.post(
        "/passport/auth/login", Json {{"email", std::move(email)}, {"password", std::move(password)}});
    ApiResponse response = co_await std::move(request);
    // Only the kind of the data is logged, never its content, since a successful reply carries the
    // credentials there. A reply without a status code shows "null".
    print_.log(
        "[AUTH][LOGIN] done status=" + (response.statusCode ? std::to_string(*response.statusCode) : "null")
        + " success=" + flag(response.success) + " message=" + response.message.value_or("null")
        + " dataType=" + std::string(jsonKindName(response.data)));
    if (storeLogin(response)) {
        // Read back from the AuthService after saving, so the log shows what it now holds, masked.
        const auto& token = auth_.token();
        const auto& authData = auth_.authData();
        print_.log("[AUTH][LOGIN] auth saved token="
            + ApiClient::maskSecret(token ? std::optional<std::string_view>(*token) : std::nullopt)
            + " authData="
            + ApiClient::maskSecret(authData ? std::optional<std::string_view>(*authData) : std::nullopt));
    }
    co_return response;
}

// Builds the body from the two required members and adds the others only when they hold text, so
// the service sees no empty strings for them.
QCoro::Task<ApiResponse> UserApi::registerAccount(std::string email, std::optional<std::string> emailCode,
    std::string inviteCode, std::string password, std::optional<std::string> captchaToken)
{
    Json body {{"email", std::move(email)}, {"password", std::move(password)}};
    if (!inviteCode.empty())
        body["invite_code"] = std::move(inviteCode);
    if (emailCode && !emailCode->empty())
        body["email_code"] = std::move(*emailCode);
    if (captchaToken && !captchaToken->empty())
        body["recaptcha_data"] = std::move(*captchaToken);
    QCoro::Task<ApiResponse> request = client_.post("/passport/auth/register", std::move(body));
    ApiResponse response = co_await std::move(request);
    // The result is ignored on purpose of the return value: the caller gets the reply whether or
    // not it held a login to keep.
    storeLogin(response);
    co_return response;
}

QCoro::Task<ApiResponse> UserApi::sendEmailVerify(
    std::string email, std::optional<std::string> captchaToken, bool isForgetPassword)
{
    Json body {{"email", std::move(email)}};
    // Without the flag the "scene" key is absent altogether, not false or empty.
    if (isForgetPassword)
        body["scene"] = "forget_password";
    if (captchaToken && !captchaToken->empty())
        body["recaptcha_data"] = std::move(*captchaToken);
    return client_.post("/passport/comm/sendEmailVerify", std::move(body));
}

// The new password travels as "password", the same key as in login(). The reply doesn't go through
// storeLogin(), so the kept login is unchanged.
QCoro::Task<ApiResponse> UserApi::resetPassword(
    std::string email, std::string emailCode, std::string newPassword)
{
    return client_.post("/passport/auth/forget",
        Json {{"email", std::move(email)}, {"password", std::move(newPassword)},
            {"email_code", std::move(emailCode)}});
}

// The list comes back as raw JSON; Notice::fromJson() reads one entry of it.
QCoro::Task<ApiResponse> UserApi::getNotices()
{
    return client_.get("/user/notice/fetch");
}

QCoro::Task<ApiResponse> UserApi::getOrders()
{
    return client_.get("/user/order/fetch");
}

QCoro::Task<ApiResponse> UserApi::getTrafficLog()
{
    return client_.get("/user/stat/getTrafficLog");
}

QCoro::Task<ApiResponse> UserApi::getTickets()
{
    return client_.get("/user/ticket/fetch");
}

// Shares its path with getTickets() and differs by the query: ticket 42 asks for
// "/user/ticket/fetch?id=42".
QCoro::Task<ApiResponse> UserApi::getTicketDetail(std::int64_t ticketId)
{
    return client_.get("/user/ticket/fetch?id=" + std::to_string(ticketId));
}

QCoro::Task<ApiResponse> UserApi::replyTicket(std::int64_t ticketId, std::string message)
{
    return client_.post("/user/ticket/reply", Json {{"id", ticketId}, {"message", std::move(message)}});
}

QCoro::Task<ApiResponse> UserApi::closeTicket(std::int64_t ticketId)
{
    return client_.post("/user/ticket/close", Json {{"id", ticketId}});
}

// The message comes before the subject in the parameters. Both are strings, so swapping them at a
// call still compiles.
QCoro::Task<ApiResponse> UserApi::createTicket(std::int64_t level, std::string message, std::string subject)
{
    return client_.post("/user/ticket/save",
        Json {{"subject", std::move(subject)}, {"message", std::move(message)}, {"level", level}});
}

QCoro::Task<ApiResponse> UserApi::getInviteData()
{
    return client_.get("/user/invite/fetch");
}

// A GET without a body, unlike createTicket(), whose path also ends in "save" but takes a POST.
QCoro::Task<ApiResponse> UserApi::generateInviteCode()
{
    return client_.get("/user/invite/save");
}

// The page size is fixed at 10, so page 3 asks for "current=3&page_size=10".
QCoro::Task<ApiResponse> UserApi::getInviteDetails(std::int64_t page)
{
    return client_.get(
        "/user/invite/details?current=" + std::to_string(page) + "&page_size=" + std::to_string(10));
}

// The amount is sent as a whole number of cents, so 12.50 is passed as 1250.
QCoro::Task<ApiResponse> UserApi::withdrawCommission(
    std::string account, std::int64_t amount, std::string method)
{
    return client_.post("/user/ticket/withdraw",
        Json {{"withdraw_amount", amount}, {"withdraw_account", std::move(account)},
            {"withdraw_method", std::move(method)}});
}

QCoro::Task<ApiResponse> UserApi::transferCommission(std::int64_t amount)
{
    return client_.post("/user/transfer", Json {{"transfer_amount", amount}});
}

} // namespace quenzit
