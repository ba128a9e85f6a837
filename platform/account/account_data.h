// The account of the fake account service: one signed-in user with a plan, a subscription,
// notices, plans, orders, payment methods, invitations, tickets, a traffic log and the site and
// account settings; and the routes that read and change it.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quenzit::account {

using Json = nlohmann::ordered_json;
using HeaderList = std::vector<std::pair<std::string, std::string>>;

// One request as the service received it. Header names are lower-cased.
struct LoggedRequest {
    std::string method;
    std::string path;
    std::string query; // as sent, without "?"
    HeaderList headers;
    std::string body;

    std::optional<std::string> header(std::string_view name) const;
    // The value of a query parameter, percent-decoded.
    std::optional<std::string> queryValue(std::string_view name) const;
    // The value of a field of a form-encoded body, percent-decoded.
    std::optional<std::string> formValue(std::string_view name) const;
    // The body as JSON; null when it is not JSON.
    Json jsonBody() const;
    Json toJson() const;
};

struct FakeReply {
    int status = 200;
    HeaderList headers;
    std::string body;

    // The service's envelope of a success: {"data": value}.
    static FakeReply data(const Json& value);
    // The service's envelope of a refusal: {"message": text} with an error status.
    static FakeReply failure(int status, const std::string& message);
    // A form check's refusal as panels send it: status 422, the generic message and each field's
    // messages under "errors".
    static FakeReply invalid(const std::string& field, const std::string& message);
    static FakeReply json(const Json& body, int status = 200);
    static FakeReply text(std::string body, std::string contentType, int status = 200);
};

// The account `./dev run` names in the README.
inline constexpr const char* kDemoEmail = "demo@quenzit.test";
inline constexpr const char* kDemoPassword = "quenzit-demo";
// What the service says to a sign-in it refuses; it does not tell which half was wrong.
inline constexpr const char* kSignInRefusal = "邮箱或密码错误";

class AccountData {
public:
    // `baseUrl` gives the service's own address, for the addresses it hands out.
    explicit AccountData(std::function<std::string()> baseUrl);

    // The route's answer, or none when no route has that path.
    std::optional<FakeReply> handle(const LoggedRequest& request);

    // The bootstrap document: the service's own address first in "domain".
    Json bootstrapDocument() const;
    // The subscription's access token, part of every subscription address.
    const std::string& subscriptionToken() const { return token_; }
    std::string subscriptionUrl() const;
    // The kernel configuration a subscription download delivers.
    std::string subscriptionContent() const;

    // The state behind the routes; tests may change it.
    Json user;
    Json plans;
    Json notices;
    Json orders;
    Json paymentMethods;
    Json invite;
    Json tickets; // each with its "message" list
    Json trafficLog;
    Json accountConfig; // "/user/comm/config"
    Json siteConfig; // "/guest/comm/config"
    std::map<std::string, std::string> images; // uploads by file name
    // Who can sign in, by e-mail address: the password. The demo account to begin with;
    // registration adds an address (or sets the password of one already there), and so does a
    // password reset. Sign-in with an address not here, or with another password, is refused as
    // the service refuses it.
    std::map<std::string, std::string> accounts;
    // Orders take what the balance covers, as panels do: an order the balance covers whole is
    // paid at checkout ({"type": -1, "data": true}). Off by default, so the demo's orders go
    // through the payment page.
    bool payFromBalance = false;

private:
    using Handler = std::function<FakeReply(const LoggedRequest&)>;

    void addRoutes();
    Json subscriptionRecord() const;
    Json* findOrder(const std::string& tradeNo);
    Json* findTicket(std::int64_t id);
    // Marks the order paid and gives the account what it bought.
    void completeOrder(Json& order);
    Json signInData();
    std::string nextTradeNo();
    std::int64_t now() const;

    std::function<std::string()> baseUrl_;
    std::map<std::string, std::pair<std::string, Handler>> routes_; // path -> (method, handler)
    std::string token_;
    int tradeCounter_ = 0;
    int sessionCounter_ = 0;
};

} // namespace quenzit::account
