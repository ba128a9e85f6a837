#pragma once

#include "accel/api/api_client.h"
#include "common/json/json_reader.h"
#include "common/log/common_print.h"

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quenzit {

class AuthService;

// One entry of the service's notice list.
struct Notice {
    std::string title;
    std::string content; // HTML
    std::optional<std::string> imgUrl;
    std::vector<std::string> tags;
    std::int64_t show = 0;

    // Raises JsonReadError when "title", "content" or "img_url" holds no text, or "tags" no list.
    static Notice fromJson(const Json& json);
    // An integer as it stands; true 1 and false 0; another number cut to its integer part; a
    // text parsed as a decimal integer (0 when it is none); anything else 0.
    static std::int64_t asInt(const Json& value);
};

// The named calls of the account service. Each gives the reply of its call unchanged; sign-in and
// registration also keep the login they receive.
class UserApi {
public:
    UserApi(ApiClient& client, AuthService& auth, CommonPrint& print = commonPrint());

    QCoro::Task<ApiResponse> login(std::string email, std::string password);
    // Empty invite code, e-mail code and captcha token are left out of the request. ("register"
    // is a reserved word of the language.)
    QCoro::Task<ApiResponse> registerAccount(std::string email, std::optional<std::string> emailCode,
        std::string inviteCode, std::string password, std::optional<std::string> captchaToken);
    QCoro::Task<ApiResponse> sendEmailVerify(
        std::string email, std::optional<std::string> captchaToken, bool isForgetPassword = false);
    QCoro::Task<ApiResponse> resetPassword(std::string email, std::string emailCode, std::string newPassword);
    QCoro::Task<ApiResponse> getNotices();
    QCoro::Task<ApiResponse> getOrders();
    QCoro::Task<ApiResponse> getTrafficLog();
    QCoro::Task<ApiResponse> getTickets();
    QCoro::Task<ApiResponse> getTicketDetail(std::int64_t ticketId);
    QCoro::Task<ApiResponse> replyTicket(std::int64_t ticketId, std::string message);
    QCoro::Task<ApiResponse> closeTicket(std::int64_t ticketId);
    QCoro::Task<ApiResponse> createTicket(std::int64_t level, std::string message, std::string subject);
    QCoro::Task<ApiResponse> getInviteData();
    QCoro::Task<ApiResponse> generateInviteCode();
    QCoro::Task<ApiResponse> getInviteDetails(std::int64_t page);
    // Amounts in cents.
    QCoro::Task<ApiResponse> withdrawCommission(std::string account, std::int64_t amount, std::string method);
    QCoro::Task<ApiResponse> transferCommission(std::int64_t amount);

    // The address for the log: at most the first two characters of the local part, "***", "@"
    // and the domain; unchanged unless it has exactly one "@".
    static std::string maskEmail(std::string_view email);

private:
    // Keeps the token and auth data of a successful reply whose data is an object.
    bool storeLogin(const ApiResponse& response);

    ApiClient& client_;
    AuthService& auth_;
    CommonPrint& print_;
};

} // namespace quenzit
