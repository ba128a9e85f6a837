/*
 * Answers account requests from demo data held in memory. The constructor seeds the user, plans,
 * orders, invitations and tickets, then registers handlers that read and change this data
 * directly, so what one route changes shows in the next reply of another. handle() finds the
 * route, checks method and sign-in, and runs the handler. An order goes from saving through
 * checkout to the pay page, where completeOrder() applies it to the one user record that all
 * sign-ins share. Nothing is locked here, so calls must come one at a time.
 */
#include "account_data.h"

#include <QByteArray>
#include <QDateTime>
#include <QUrlQuery>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <random>
#include <variant>

namespace quenzit::account {

namespace {

constexpr std::int64_t kGiB = 1073741824;
constexpr std::int64_t kDay = 86400;

std::string lowerCase(std::string text)
{
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char above 127 can have.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string percentDecoded(std::string text)
{
    // Plus signs must be replaced before the percent codes are decoded, or an encoded plus would
    // become a space too: "a+b%2Bc" gives "a b+c".
    std::replace(text.begin(), text.end(), '+', ' ');
    return QByteArray::fromPercentEncoding(QByteArray::fromStdString(text)).toStdString();
}

// Walks the pairs between "&" signs and returns the decoded value of the first whose decoded key
// equals the name. In "a=1&b=x%20y", asking for "b" skips the pair at 0 to 3 and yields "x y". A
// key without "=" gives an empty string, while an absent key gives nullopt.
std::optional<std::string> pairValue(std::string_view pairs, std::string_view name)
{
    std::size_t at = 0;
    while (at <= pairs.size()) {
        const std::size_t end = std::min(pairs.find('&', at), pairs.size());
        const std::string_view pair = pairs.substr(at, end - at);
        const std::size_t equals = pair.find('=');
        const std::string key = percentDecoded(std::string(pair.substr(0, equals)));
        if (key == name)
            return equals == std::string_view::npos ? std::string()
                                                    : percentDecoded(std::string(pair.substr(equals + 1)));
        // After the last pair this is size + 1, which ends the loop; the find() result is capped
        // at the size for the same reason.
        at = end + 1;
    }
    return std::nullopt;
}

// Reads a number in whichever JSON form it arrives. Reals are cut toward zero, so 19.9 gives 19,
// and text is read up to its first non-digit, so "12abc" gives 12. Null, booleans, and text that
// holds no number or one too large give the fallback.
std::int64_t integerOf(const Json& value, std::int64_t fallback = 0)
{
    if (value.is_number_integer())
        return value.get<std::int64_t>();
    if (value.is_number())
        return static_cast<std::int64_t>(value.get<double>());
    if (value.is_string()) {
        try {
            return std::stoll(value.get<std::string>());
        } catch (const std::exception&) {
            return fallback;
        }
    }
    return fallback;
}

// Money in cents: a price a panel keeps as a real is rounded to the cent.
std::int64_t centsOf(const Json& value)
{
    // Reals must be caught before integerOf, which would cut 2499.99 to 2499 where llround gives
    // 2500.
    if (value.is_number_float())
        return static_cast<std::int64_t>(std::llround(value.get<double>()));
    return integerOf(value);
}

std::string randomHex(int length)
{
    // One generator serves all calls and is seeded once, so successive tokens continue a single
    // random sequence.
    static std::mt19937 generator {std::random_device {}()};
    static const char digits[] = "0123456789abcdef";
    std::uniform_int_distribution<int> digit(0, 15);
    std::string text;
    for (int i = 0; i < length; ++i)
        text += digits[digit(generator)];
    return text;
}

// Builds a plan as the routes send it. The traffic allowance is a count of GB here, unlike the
// byte count in the user record, and the features go into "content" as JSON text rather than as an
// array.
Json plan(std::int64_t id, const std::string& name, std::int64_t trafficGb, const Json& prices, Json features)
{
    Json plan = {{"id", id}, {"group_id", 1}, {"transfer_enable", trafficGb}, {"name", name},
        {"speed_limit", nullptr}, {"show", 1}, {"sort", id}, {"renew", 1}, {"content", features.dump()}};
    // All eight price keys are always present, with null for a period the plan is not sold for;
    // the order route relies on that null to refuse the purchase.
    for (const char* key : {"month_price", "quarter_price", "half_year_price", "year_price", "two_year_price",
             "three_year_price", "onetime_price", "reset_price"})
        plan[key] = prices.contains(key) ? prices[key] : Json(nullptr);
    plan["created_at"] = 1700000000;
    plan["updated_at"] = 1700000000;
    return plan;
}

Json feature(const std::string& text, bool support)
{
    return {{"feature", text}, {"support", support}};
}

} // namespace

std::optional<std::string> LoggedRequest::header(std::string_view name) const
{
    // Only the wanted name is lowered, so the stored header names must already be in lower case to
    // match.
    const std::string wanted = lowerCase(std::string(name));
    for (const auto& [key, value] : headers) {
        if (key == wanted)
            return value;
    }
    return std::nullopt;
}

std::optional<std::string> LoggedRequest::queryValue(std::string_view name) const
{
    return pairValue(query, name);
}

// Treats the body as URL-encoded pairs without looking at the content type, so a JSON body simply
// yields nothing for the usual names.
std::optional<std::string> LoggedRequest::formValue(std::string_view name) const
{
    return pairValue(body, name);
}

Json LoggedRequest::jsonBody() const
{
    // With exceptions turned off a malformed or empty body comes back as "discarded", which is
    // turned into null. Handlers therefore test is_object() before they call value(), which throws
    // on anything but an object.
    Json parsed = Json::parse(body, nullptr, false);
    return parsed.is_discarded() ? Json(nullptr) : parsed;
}

Json LoggedRequest::toJson() const
{
    // An array of pairs, not an object, keeps the headers' order and any repeated names.
    Json headerList = Json::array();
    for (const auto& [key, value] : headers)
        headerList.push_back(Json::array({key, value}));
    return {{"method", method}, {"path", path}, {"query", query}, {"headers", headerList}, {"body", body}};
}

FakeReply FakeReply::data(const Json& value)
{
    return json(Json {{"data", value}});
}

FakeReply FakeReply::failure(int status, const std::string& message)
{
    return json(Json {{"message", message}}, status);
}

// The 422 reply carries the message twice: a general one on top, and the given one in a list under
// the field's name in "errors".
FakeReply FakeReply::invalid(const std::string& field, const std::string& message)
{
    return json(
        Json {{"message", "The given data was invalid."}, {"errors", {{field, Json::array({message})}}}},
        422);
}

// Bytes that are not valid UTF-8 are replaced while dumping; the default handler would throw, for
// instance on request text echoed back from a ticket.
FakeReply FakeReply::json(const Json& body, int status)
{
    return {status, {{"Content-Type", "application/json"}},
        body.dump(-1, ' ', false, Json::error_handler_t::replace)};
}

FakeReply FakeReply::text(std::string body, std::string contentType, int status)
{
    return {status, {{"Content-Type", std::move(contentType)}}, std::move(body)};
}

// The base address is kept as a function and asked again for each URL. Nothing in the constructor
// calls it, so it need not have an answer until the first request. The subscription token is drawn
// once and holds for the object's lifetime, whoever signs in.
AccountData::AccountData(std::function<std::string()> baseUrl)
    : accounts {{kDemoEmail, kDemoPassword}}
    , baseUrl_(std::move(baseUrl))
    , token_(randomHex(32))
{
    // Midnight UTC: at 1700000000 the remainder is 80000, which gives 1699920000. Expiry and the
    // traffic days count from here, so they fall on day boundaries.
    const std::int64_t today = now() - now() % kDay;
    // Traffic figures are bytes: 18.5 GiB up and 64.25 GiB down out of 200 GiB. Money is in cents.
    // "commission_balance" must equal invite["stat"][4], and "plan_id" should name an entry of
    // plans. subscriptionRecord() reads several of these keys through the const operator[], which
    // requires them to exist.
    user = {{"email", kDemoEmail}, {"transfer_enable", 200 * kGiB}, {"device_limit", nullptr},
        {"last_login_at", now() - 3600}, {"created_at", now() - 120 * kDay}, {"banned", 0},
        {"auto_renewal", 0}, {"remind_expire", 1}, {"remind_traffic", 1}, {"expired_at", today + 45 * kDay},
        {"balance", 12850}, {"commission_balance", 9600}, {"plan_id", 2}, {"discount", nullptr},
        {"commission_rate", nullptr}, {"telegram_id", nullptr},
        {"uuid", "5f1c3a9e-7d2b-4c1a-9e3f-0b7d2c4a6e81"}, {"avatar_url", ""},
        {"u", 18 * kGiB + 512 * 1048576}, {"d", 64 * kGiB + 256 * 1048576}, {"reset_day", 12}};

    // Plan 2 is the user's own, so ordering it counts as a renewal. Plan 3 has no monthly price,
    // which makes it a case for the refused period.
    plans = Json::array({
        plan(1, "轻享套餐", 100,
            {{"month_price", 1500}, {"quarter_price", 4200}, {"year_price", 15000}, {"reset_price", 1000}},
            Json::array({feature("100 GB 月流量", true), feature("全球 20+ 节点", true),
                feature("流媒体解锁", false)})),
        plan(2, "标准套餐", 200,
            {{"month_price", 2500}, {"quarter_price", 7000}, {"half_year_price", 13000},
                {"year_price", 24000}, {"reset_price", 1500}},
            Json::array({feature("200 GB 月流量", true), feature("全球 40+ 节点", true),
                feature("流媒体解锁", true), feature("专属客服", false)})),
        plan(3, "永久套餐", 500,
            {{"onetime_price", 99900}, {"two_year_price", 45000}, {"three_year_price", 60000}},
            Json::array({feature("500 GB 月流量", true), feature("全部节点", true),
                feature("流媒体解锁", true), feature("专属客服", true)})),
    });

    // The route sends this list as it stands, including the last entry with "show" 0, so leaving
    // that one out is up to the client. The first notice names the coupon code that the order
    // routes accept.
    notices = Json::array({
        {{"id", 3}, {"title", "春季优惠：全部套餐九折"},
            {"content", "<p>输入优惠码 <b>QUENZIT10</b> 即享九折。</p>"}, {"img_url", nullptr},
            {"tags", Json::array({"弹窗", "活动"})}, {"show", 1}, {"created_at", now() - 2 * kDay},
            {"updated_at", now() - 2 * kDay}},
        {{"id", 2}, {"title", "节点维护通知"}, {"content", "<p>日本节点将于本周六 02:00 维护一小时。</p>"},
            {"img_url", nullptr}, {"tags", Json::array({"公告"})}, {"show", 1},
            {"created_at", now() - 5 * kDay}, {"updated_at", now() - 5 * kDay}},
        {{"id", 1}, {"title", "已下线的旧公告"}, {"content", "<p>不再显示。</p>"}, {"img_url", nullptr},
            {"tags", Json::array()}, {"show", 0}, {"created_at", now() - 40 * kDay},
            {"updated_at", now() - 40 * kDay}},
    });

    // One order for each state the routes know: 3 is completed, 0 awaits payment and 2 is
    // cancelled. Only the one with status 0 can still be checked out or cancelled.
    orders = Json::array({
        {{"trade_no", "2025010112000001"}, {"plan_id", 2}, {"period", "month_price"}, {"type", 1},
            {"status", 3}, {"total_amount", 2500}, {"created_at", now() - 60 * kDay},
            {"updated_at", now() - 60 * kDay}, {"plan", {{"id", 2}, {"name", "标准套餐"}}}},
        {{"trade_no", "2025010112000002"}, {"plan_id", 2}, {"period", "quarter_price"}, {"type", 2},
            {"status", 0}, {"total_amount", 7000}, {"created_at", now() - kDay}, {"updated_at", now() - kDay},
            {"plan", {{"id", 2}, {"name", "标准套餐"}}}},
        {{"trade_no", "2025010112000003"}, {"plan_id", 1}, {"period", "month_price"}, {"type", 1},
            {"status", 2}, {"total_amount", 1500}, {"created_at", now() - 90 * kDay},
            {"updated_at", now() - 90 * kDay}, {"plan", {{"id", 1}, {"name", "轻享套餐"}}}},
    });

    // The choice among these has no effect on checkout, which reads the trade number alone.
    paymentMethods = Json::array({
        {{"id", 1}, {"name", "支付宝"}, {"payment", "AlipayF2F"}, {"icon", nullptr},
            {"handling_fee_fixed", nullptr}, {"handling_fee_percent", nullptr}},
        {{"id", 2}, {"name", "微信支付"}, {"payment", "WechatPay"}, {"icon", nullptr},
            {"handling_fee_fixed", nullptr}, {"handling_fee_percent", nullptr}},
        {{"id", 3}, {"name", "USDT"}, {"payment", "Crypto"}, {"icon", nullptr},
            {"handling_fee_fixed", nullptr}, {"handling_fee_percent", nullptr}},
    });

    // Twenty-five records with falling ids fill two pages of ten and a third of five. Some carry
    // odd values on purpose of variety: the commission is 0 at every fourth record, and the trade
    // number is empty at i = 6, 13 and 20.
    Json records = Json::array();
    for (int i = 0; i < 25; ++i)
        records.push_back(
            {{"id", 25 - i}, {"order_amount", 2500 + 100 * (i % 5)}, {"get_amount", (i % 4) * 250},
                {"trade_no", i % 7 == 6 ? "" : "20250101130000" + std::to_string(10 + i)},
                {"created_at", now() - (i + 1) * kDay}});
    // Positions in "stat" matter: index 2 is the pending commission, which the fetch route may
    // turn into a real, and index 4 is the commission that can be moved to the balance.
    invite = {{"codes",
                  Json::array({{{"id", 1}, {"code", "QZ8K2M"}, {"pv", 12}, {"status", 0},
                      {"created_at", now() - 30 * kDay}}})},
        {"stat", Json::array({5, 12800, 3200, 20, 9600})}, {"details", records}};

    // "is_me" is a boolean in the first ticket and 1 or 0 in the second, so a reader has to accept
    // both forms. Ticket 2 is open and can be replied to; ticket 1 is closed.
    tickets = Json::array({
        {{"id", 2}, {"subject", "日本节点速度慢"}, {"level", 1}, {"status", 0}, {"reply_status", 1},
            {"created_at", now() - 3 * kDay}, {"updated_at", now() - 2 * kDay},
            {"message",
                Json::array({{{"id", 3}, {"ticket_id", 2}, {"is_me", true},
                                 {"message", "晚上日本节点速度很慢。"}, {"created_at", now() - 3 * kDay}},
                    {{"id", 4}, {"ticket_id", 2}, {"is_me", false},
                        {"message", "您好，我们已调整线路，请**刷新订阅**后再试。"},
                        {"created_at", now() - 2 * kDay}}})}},
        {{"id", 1}, {"subject", "如何导入订阅"}, {"level", 0}, {"status", 1}, {"reply_status", 1},
            {"created_at", now() - 20 * kDay}, {"updated_at", now() - 19 * kDay},
            {"message",
                Json::array({{{"id", 1}, {"ticket_id", 1}, {"is_me", 1}, {"message", "请问怎么导入订阅？"},
                                 {"created_at", now() - 20 * kDay}},
                    {{"id", 2}, {"ticket_id", 1}, {"is_me", 0}, {"message", "登录后客户端会自动导入。"},
                        {"created_at", now() - 19 * kDay}}})}},
    });

    // Fourteen days, oldest first, ending today. For i = 13 the upload is 200 + 481 = 681 MiB and
    // the download 1500 + 633 = 2133 MiB. The LL suffix is needed because 2133 MiB in bytes is
    // already beyond a 32-bit int.
    trafficLog = Json::array();
    for (int i = 13; i >= 0; --i)
        trafficLog.push_back(
            {{"user_id", 1}, {"u", (200 + 37 * i) * 1048576LL}, {"d", (1500 + 211 * (i % 5)) * 1048576LL},
                {"record_at", today - i * kDay}, {"server_rate", "1.00"}});

    // Setting "commission_distribution_enable" to 1 makes the invitation route send the pending
    // commission as a real.
    accountConfig = {{"is_telegram", 1}, {"telegram_discuss_link", "https://t.me/quenzit_demo"},
        {"stripe_pk", nullptr}, {"withdraw_methods", Json::array({"支付宝", "USDT"})}, {"withdraw_close", 0},
        {"currency", "CNY"}, {"currency_symbol", "¥"}, {"commission_distribution_enable", 0}};

    siteConfig = {{"tos_url", nullptr}, {"is_email_verify", 1}, {"is_invite_force", 0},
        {"email_whitelist_suffix", 0}, {"is_recaptcha", 0}, {"recaptcha_site_key", ""},
        {"app_description", "Quenzit 演示服务"}, {"app_url", nullptr}, {"logo", nullptr}};

    // The handlers capture this, so the object must stay at its address once they are registered.
    addRoutes();
}

std::int64_t AccountData::now() const
{
    return QDateTime::currentSecsSinceEpoch();
}

std::string AccountData::subscriptionUrl() const
{
    return baseUrl_() + "/sub/" + token_;
}

Json AccountData::bootstrapDocument() const
{
    // One call supplies the base for all addresses below, so they agree with one another. The
    // latency settings are text, not numbers.
    const std::string base = baseUrl_();
    return {{"domain", Json::array({base})}, {"version", {{"windows", "0.1.0"}}},
        {"minSupportedVersion", "0.0.1"}, {"download", base + "/download"}, {"notes", "演示服务的版本说明。"},
        {"imgbbApiKey", "fake-image-host-key"}, {"website", base + "/site"}, {"invitationWebsite", base},
        {"customerServiceType", "crisp"}, {"customerServiceToken", "demo-site"},
        {"latencyReductionPct", "60"}, {"minLatencyThresholdMs", "80"},
        {"userAgents",
            Json::array({{{"label", "默认"}, {"value", "Quenzit/0.1"}},
                {{"label", "兼容模式"}, {"value", "quenzit-core/1.0"}}})}};
}

// Assembled anew from the user and the plans at each call, so a completed order shows up in the
// next reply.
Json AccountData::subscriptionRecord() const
{
    Json record = {{"plan_id", user["plan_id"]}, {"token", token_}, {"expired_at", user["expired_at"]},
        {"u", user["u"]}, {"d", user["d"]}, {"transfer_enable", user["transfer_enable"]},
        {"email", user["email"]}, {"uuid", user["uuid"]}, {"device_limit", nullptr}, {"speed_limit", nullptr},
        {"reset_day", user["reset_day"]}};
    // Stays null when no plan has the user's plan id.
    record["plan"] = nullptr;
    for (const auto& candidate : plans) {
        if (candidate["id"] == user["plan_id"])
            record["plan"] = candidate;
    }
    record["subscribe_url"] = subscriptionUrl();
    // The "node" part is not read by the download route, so both addresses yield the same content.
    record["subscribe_list"] = Json::array({subscriptionUrl() + "?node=a", subscriptionUrl() + "?node=b"});
    return record;
}

// The proxies point at the local machine and lead nowhere. The names in the groups must match the
// proxy and group names exactly, and the indentation is part of the YAML. The automatic group
// tests against this server's own /generate_204 route. The catch-all rule stays last because rules
// are tried in order.
std::string AccountData::subscriptionContent() const
{
    const std::string probe = baseUrl_() + "/generate_204";
    return "mixed-port: 7890\n"
           "mode: rule\n"
           "proxies:\n"
           "  - {name: \"香港 01\", type: ss, server: 127.0.0.1, port: 9, cipher: aes-128-gcm, password: "
           "demo}\n"
           "  - {name: \"日本 01\", type: ss, server: 127.0.0.1, port: 9, cipher: aes-128-gcm, password: "
           "demo}\n"
           "  - {name: \"美国 01\", type: ss, server: 127.0.0.1, port: 9, cipher: aes-128-gcm, password: "
           "demo}\n"
           "proxy-groups:\n"
           "  - {name: \"节点选择\", type: select, proxies: [\"自动选择\", \"香港 01\", \"日本 01\", \"美国 "
           "01\"]}\n"
           "  - {name: \"自动选择\", type: url-test, url: \""
        + probe
        + "\", interval: 300, proxies: [\"香港 01\", \"日本 01\", \"美国 01\"]}\n"
          "rules:\n"
          "  - DOMAIN-SUFFIX,local,DIRECT\n"
          "  - MATCH,节点选择\n";
}

// The pointer leads into the orders array and is valid only until the array changes; saving an
// order inserts at the front and moves the others. Null means no such number.
Json* AccountData::findOrder(const std::string& tradeNo)
{
    for (auto& order : orders) {
        if (order.value("trade_no", "") == tradeNo)
            return &order;
    }
    return nullptr;
}

// Ids are compared through integerOf. Routes pass -1 for a missing or unreadable id, which matches
// no ticket as long as ids are positive. The pointer must not be kept across an insertion into
// tickets.
Json* AccountData::findTicket(std::int64_t id)
{
    for (auto& ticket : tickets) {
        if (integerOf(ticket["id"]) == id)
            return &ticket;
    }
    return nullptr;
}

// Marks the order paid and applies its effect to the user. It does not look at the status itself,
// so callers must check for 0 first; a second run would credit a deposit or extend the plan again.
void AccountData::completeOrder(Json& order)
{
    order["status"] = 3;
    order["updated_at"] = now();
    if (order["period"] == "deposit")
        user["balance"] = integerOf(user["balance"]) + integerOf(order["total_amount"]);
    else if (order["period"] == "reset_price")
        user["u"] = user["d"] = 0;
    else if (integerOf(order["plan_id"]) > 0) {
        user["plan_id"] = order["plan_id"];
        // Time still left is kept: with 45 days to go the new expiry is 75 days ahead, while a
        // plan that ran out ten days ago gets 30 days from now. The step is 30 days whichever
        // period was bought.
        user["expired_at"] = std::max(integerOf(user["expired_at"]), now()) + 30 * kDay;
    }
}

// Issues fresh random values at each sign-in and counts it. The values are not stored, as handle()
// asks only for a non-empty Authorization header.
Json AccountData::signInData()
{
    ++sessionCounter_;
    return {{"token", randomHex(32)}, {"is_admin", 0}, {"auth_data", "Bearer " + randomHex(40)}};
}

std::string AccountData::nextTradeNo()
{
    // Adding 100000 keeps the counter at six digits: the first number is 2025020110100001, as long
    // as the seeded ones.
    return "2025020110" + std::to_string(100000 + ++tradeCounter_);
}

// Looks for the exact path first, then for one of the prefixes whose rest is a token, a trade
// number or a file name: "/pay/2025020110100001" ends at the route "/pay/". An unknown path gives
// nullopt, which leaves the answer to the caller.
std::optional<FakeReply> AccountData::handle(const LoggedRequest& request)
{
    auto found = routes_.find(request.path);
    if (found == routes_.end()) {
        for (const char* prefix : {"/sub/", "/pay/", "/img/"}) {
            if (request.path.starts_with(prefix))
                found = routes_.find(prefix);
        }
    }
    if (found == routes_.end())
        return std::nullopt;
    const auto& [method, handler] = found->second;
    // The method is checked before the sign-in, so a wrong method gets 405 even without an
    // Authorization header.
    if (method != request.method)
        return FakeReply::failure(405, "Method Not Allowed");
    if (request.path.starts_with("/user/") && request.header("authorization").value_or("").empty())
        return FakeReply::failure(403, "未登录或登陆已过期");
    return handler(request);
}

void AccountData::addRoutes()
{
    // The table is keyed by path alone, so a path has one method, and adding it again replaces the
    // earlier route.
    auto add = [this](std::string path, std::string method, Handler handler) {
        routes_[std::move(path)] = {std::move(method), std::move(handler)};
    };
    // The value is copied into the handler once, so this suits constant answers only. Data that
    // can change needs a handler that reads the member at each request.
    auto fixed = [](Json value) { return [value](const LoggedRequest&) { return FakeReply::data(value); }; };

    // Guest and sign-in routes.
    add("/guest/comm/config", "GET", [this](const LoggedRequest&) { return FakeReply::data(siteConfig); });
    // The e-mail address and password of a sign-in form, or the refusal of an incomplete one.
    auto credentials
        = [](const LoggedRequest& request) -> std::variant<std::pair<std::string, std::string>, FakeReply> {
        // The e-mail address is checked first, so it is the field named when both are missing.
        // Reading body["email"] is allowed only after value() has shown that a string is there,
        // since the const operator[] requires the key.
        const Json body = request.jsonBody();
        if (!body.is_object() || !body.value("email", Json()).is_string()
            || body["email"].get<std::string>().empty())
            return FakeReply::invalid("email", "请输入邮箱和密码");
        if (!body.value("password", Json()).is_string() || body["password"].get<std::string>().empty())
            return FakeReply::invalid("password", "请输入邮箱和密码");
        return std::pair {body["email"].get<std::string>(), body["password"].get<std::string>()};
    };
    add("/passport/auth/login", "POST", [this, credentials](const LoggedRequest& request) {
        auto given = credentials(request);
        if (auto* refusal = std::get_if<FakeReply>(&given))
            return *refusal;
        const auto& [email, password] = std::get<0>(given);
        // An unknown address and a wrong password get the same refusal.
        const auto known = accounts.find(email);
        if (known == accounts.end() || known->second != password)
            return FakeReply::failure(400, kSignInRefusal);
        // There is a single user record, so signing in with another account changes its address
        // and leaves plan, balance and orders as they were.
        user["email"] = email;
        return FakeReply::data(signInData());
    });
    add("/passport/auth/register", "POST", [this, credentials](const LoggedRequest& request) {
        auto given = credentials(request);
        if (auto* refusal = std::get_if<FakeReply>(&given))
            return *refusal;
        const auto& [email, password] = std::get<0>(given);
        // An address that already exists gets the new password instead of a refusal.
        accounts[email] = password;
        user["email"] = email;
        return FakeReply::data(signInData());
    });
    // No code is sent or remembered; registering and resetting read just the address and the
    // password.
    add("/passport/comm/sendEmailVerify", "POST", fixed(true));
    add("/passport/auth/forget", "POST", [this, credentials](const LoggedRequest& request) {
        auto given = credentials(request);
        if (auto* refusal = std::get_if<FakeReply>(&given))
            return *refusal;
        const auto& [email, password] = std::get<0>(given);
        // Sets the password without signing in: the user record keeps its address and no token is
        // returned. An unknown address is added.
        accounts[email] = password;
        return FakeReply::data(true);
    });
    // A constant is enough, because handle() has already turned away requests without an
    // Authorization header.
    add("/user/checkLogin", "GET", fixed(Json {{"is_login", true}}));
    add("/user/reportClient", "GET", fixed(true));

    // The account.
    add("/user/info", "GET", [this](const LoggedRequest&) { return FakeReply::data(user); });
    add("/user/getSubscribe", "GET",
        [this](const LoggedRequest&) { return FakeReply::data(subscriptionRecord()); });
    add("/user/notice/fetch", "GET", [this](const LoggedRequest&) { return FakeReply::data(notices); });
    add("/user/plan/fetch", "GET", [this](const LoggedRequest&) { return FakeReply::data(plans); });
    add("/user/comm/config", "GET", [this](const LoggedRequest&) { return FakeReply::data(accountConfig); });
    add("/user/stat/getTrafficLog", "GET",
        [this](const LoggedRequest&) { return FakeReply::data(trafficLog); });
    add("/user/update", "POST", [this](const LoggedRequest& request) {
        const Json body = request.jsonBody();
        // Other fields are ignored and still answered with true. The number 1 or the text "1"
        // turns renewal on; anything else, a JSON true included, stores 0.
        if (body.is_object() && body.contains("auto_renewal"))
            user["auto_renewal"] = integerOf(body["auto_renewal"]) == 1 ? 1 : 0;
        return FakeReply::data(true);
    });
    add("/user/redeemgiftcard", "POST", [this](const LoggedRequest& request) {
        if (request.formValue("giftcard").value_or("") != "QUENZIT-GIFT")
            return FakeReply::failure(400, "礼品卡无效");
        // Adds 5000 cents per request, so 12850 becomes 17850; the card is not marked as used.
        user["balance"] = integerOf(user["balance"]) + 5000;
        return FakeReply::data(true);
    });

    // Orders and payment.
    add("/user/coupon/check", "POST", [](const LoggedRequest& request) {
        // The order route tests for the same code and takes off the same 10 percent by itself, so
        // the two must be changed together.
        const Json body = request.jsonBody();
        if (!body.is_object() || body.value("code", "") != "QUENZIT10")
            return FakeReply::failure(400, "优惠券无效");
        return FakeReply::data(
            {{"id", 1}, {"name", "九折优惠"}, {"code", "QUENZIT10"}, {"type", 2}, {"value", 10}});
    });
    add("/user/order/save", "POST", [this](const LoggedRequest& request) {
        const Json body = request.jsonBody();
        if (!body.is_object())
            return FakeReply::invalid("period", "参数错误");
        const std::string period = body.value("period", "");
        const std::int64_t planId = integerOf(body.value("plan_id", Json(0)));
        // The trade number is drawn before the plan is checked, so a refused order still uses one
        // up. "plan" stays null for a deposit.
        Json order = {{"trade_no", nextTradeNo()}, {"plan_id", planId}, {"period", period}, {"status", 0},
            {"created_at", now()}, {"updated_at", now()}, {"plan", nullptr}};
        std::int64_t amount = 0;
        if (period == "deposit") {
            order["type"] = 9;
            amount = centsOf(body.value("deposit_amount", Json(0)));
        } else {
            const Json* chosen = nullptr;
            for (const auto& candidate : plans) {
                if (integerOf(candidate["id"]) == planId)
                    chosen = &candidate;
            }
            // contains() has to come before the const operator[], which requires the key. A null
            // price means the plan is not sold for that period, as with half a year of plan 1.
            if (!chosen || !chosen->contains(period) || (*chosen)[period].is_null())
                return FakeReply::failure(400, "该订阅周期无法购买");
            amount = centsOf((*chosen)[period]);
            order["plan"] = {{"id", planId}, {"name", (*chosen)["name"]}};
            // The reset is tested first, since it would otherwise count as a renewal: 4 is a
            // traffic reset, 2 the user's current plan and 1 another plan.
            order["type"] = period == "reset_price" ? 4 : (planId == integerOf(user["plan_id"]) ? 2 : 1);
            if (body.value("coupon_code", "") == "QUENZIT10")
                amount = amount * 9 / 10;
        }
        if (payFromBalance && period != "deposit") {
            // Takes what the balance can cover, and nothing if it is negative; the amount must not
            // be below 0, or the clamp bounds would be reversed. With 12850 in the balance, a
            // price of 2500 leaves 10350 and nothing to pay, while 24000 empties it and leaves
            // 11150 to pay. Deposits are left out, as they fill the balance.
            const std::int64_t taken = std::clamp<std::int64_t>(integerOf(user["balance"]), 0, amount);
            user["balance"] = integerOf(user["balance"]) - taken;
            order["balance_amount"] = taken;
            amount -= taken;
        }
        order["total_amount"] = amount;
        // The number is copied out first, because the next line moves the order away.
        const std::string tradeNo = order["trade_no"];
        orders.insert(orders.begin(), std::move(order));
        return FakeReply::data(tradeNo);
    });
    add("/user/order/getPaymentMethod", "GET",
        [this](const LoggedRequest&) { return FakeReply::data(paymentMethods); });
    add("/user/order/checkout", "POST", [this](const LoggedRequest& request) {
        // Checkout takes a URL-encoded form, while saving and cancelling take JSON.
        const std::string tradeNo = request.formValue("trade_no").value_or("");
        Json* order = findOrder(tradeNo);
        if (!order)
            return FakeReply::failure(400, "订单不存在");
        // This check keeps completeOrder() from being applied twice to one order.
        if (integerOf((*order)["status"]) != 0)
            return FakeReply::failure(400, "订单已支付或已取消");
        // "type" says what "data" is: 1 an address to open, -1 nothing left to pay.
        if (integerOf((*order)["total_amount"]) == 0) {
            completeOrder(*order);
            return FakeReply::json({{"type", -1}, {"data", true}});
        }
        // Nothing is paid yet: the status stays 0 until the returned address is fetched, which the
        // client can follow through the check route.
        return FakeReply::json({{"type", 1}, {"data", baseUrl_() + "/pay/" + tradeNo}});
    });
    add("/user/order/check", "GET", [this](const LoggedRequest& request) {
        const Json* order = findOrder(request.queryValue("trade_no").value_or(""));
        return order ? FakeReply::data((*order)["status"]) : FakeReply::failure(400, "订单不存在");
    });
    add("/user/order/detail", "GET", [this](const LoggedRequest& request) {
        const Json* order = findOrder(request.queryValue("trade_no").value_or(""));
        return order ? FakeReply::data(*order) : FakeReply::failure(400, "订单不存在");
    });
    add("/user/order/fetch", "GET", [this](const LoggedRequest&) { return FakeReply::data(orders); });
    add("/user/order/cancel", "POST", [this](const LoggedRequest& request) {
        const Json body = request.jsonBody();
        // A body that is no object, an unknown number and an order no longer pending all end in
        // the same refusal.
        Json* order = body.is_object() ? findOrder(body.value("trade_no", "")) : nullptr;
        if (!order || integerOf((*order)["status"]) != 0)
            return FakeReply::failure(400, "只能取消待支付订单");
        (*order)["status"] = 2;
        return FakeReply::data(true);
    });
    // The payment provider's page, opened in the browser: fetching it pays the order.
    add("/pay/", "GET", [this](const LoggedRequest& request) {
        // handle() came here by the prefix, so the path is at least as long as it. A browser sends
        // no Authorization header, and none is asked for outside "/user/".
        Json* order = findOrder(request.path.substr(std::string_view("/pay/").size()));
        if (!order)
            return FakeReply::text("<html><body>订单不存在</body></html>", "text/html; charset=utf-8", 404);
        // Loading the page again shows the same text without crediting the order a second time.
        if (integerOf((*order)["status"]) == 0)
            completeOrder(*order);
        return FakeReply::text("<html><body><h1>支付成功</h1></body></html>", "text/html; charset=utf-8");
    });

    // Invitations and commission.
    add("/user/invite/fetch", "GET", [this](const LoggedRequest&) {
        // With commission split over several levels, panels sum the pending share as a real.
        Json stat = invite["stat"];
        if (integerOf(accountConfig.value("commission_distribution_enable", Json(0))) == 1 && stat.is_array()
            && stat.size() > 2 && stat[2].is_number_integer())
            stat[2] = static_cast<double>(stat[2].get<std::int64_t>());
        return FakeReply::data({{"codes", invite["codes"]}, {"stat", stat}});
    });
    add("/user/invite/save", "GET", [this](const LoggedRequest&) {
        // Starting from the one seeded code, four more can be made before this refuses.
        if (invite["codes"].size() >= 5)
            return FakeReply::failure(400, "已达到创建数量上限");
        invite["codes"].push_back({{"id", invite["codes"].size() + 1}, {"code", "QZ" + randomHex(4)},
            {"pv", 0}, {"status", 0}, {"created_at", now()}});
        return FakeReply::data(true);
    });
    add("/user/invite/details", "GET", [this](const LoggedRequest& request) {
        // Pages count from 1. Unreadable numbers fall back to page 1 and size 10, and smaller
        // values are raised to 1.
        const auto current
            = std::max<std::int64_t>(1, integerOf(Json(request.queryValue("current").value_or("1")), 1));
        const auto size
            = std::max<std::int64_t>(1, integerOf(Json(request.queryValue("page_size").value_or("10")), 10));
        const Json& all = invite["details"];
        Json page = Json::array();
        // Page 3 of size 10 covers indexes 20 to 24, so five of the 25 records; a page past the
        // end is empty while "total" stays 25.
        for (std::int64_t i = (current - 1) * size;
             i < current * size && i < static_cast<std::int64_t>(all.size()); ++i)
            page.push_back(all[static_cast<std::size_t>(i)]);
        return FakeReply::json({{"data", page}, {"total", all.size()}});
    });
    add("/user/transfer", "POST", [this](const LoggedRequest& request) {
        const Json body = request.jsonBody();
        const std::int64_t amount = body.is_object() ? integerOf(body.value("transfer_amount", Json(0))) : 0;
        // A missing or unreadable amount counts as 0 and is refused here along with negative ones.
        if (amount <= 0 || amount > integerOf(invite["stat"][4]))
            return FakeReply::failure(400, "推广佣金余额不足");
        // The three figures must move together: 600 out of 9600 leaves 9000 in both commission
        // fields and raises a balance of 12850 to 13450.
        invite["stat"][4] = integerOf(invite["stat"][4]) - amount;
        user["commission_balance"] = invite["stat"][4];
        user["balance"] = integerOf(user["balance"]) + amount;
        return FakeReply::data(true);
    });
    // Accepts the request without opening a ticket or touching the commission.
    add("/user/ticket/withdraw", "POST", fixed(true));

    // Support tickets.
    add("/user/ticket/fetch", "GET", [this](const LoggedRequest& request) {
        // With an id the reply is one ticket with its messages; an empty or unreadable id becomes
        // -1 and is refused. Without one it is the whole list.
        if (const auto id = request.queryValue("id")) {
            const Json* ticket = findTicket(integerOf(Json(*id), -1));
            return ticket ? FakeReply::data(*ticket) : FakeReply::failure(400, "工单不存在");
        }
        Json list = Json::array();
        for (const auto& ticket : tickets) {
            Json row = ticket;
            // Messages are removed from the copy, so the stored ticket keeps them.
            row.erase("message");
            list.push_back(std::move(row));
        }
        return FakeReply::data(list);
    });
    add("/user/ticket/reply", "POST", [this](const LoggedRequest& request) {
        const Json body = request.jsonBody();
        Json* ticket = body.is_object() ? findTicket(integerOf(body.value("id", Json(-1)))) : nullptr;
        // Only an open ticket takes a reply. The reply then sets "reply_status" to 0, where the
        // seeded tickets answered by support have 1.
        if (!ticket || integerOf((*ticket)["status"]) != 0)
            return FakeReply::failure(400, "工单不存在或已关闭");
        (*ticket)["message"].push_back(
            {{"id", (*ticket)["message"].size() + 100}, {"ticket_id", (*ticket)["id"]}, {"is_me", true},
                {"message", body.value("message", "")}, {"created_at", now()}});
        (*ticket)["reply_status"] = 0;
        (*ticket)["updated_at"] = now();
        return FakeReply::data(true);
    });
    add("/user/ticket/close", "POST", [this](const LoggedRequest& request) {
        const Json body = request.jsonBody();
        Json* ticket = body.is_object() ? findTicket(integerOf(body.value("id", Json(-1)))) : nullptr;
        // Unlike a reply, closing does not look at the status, so closing a closed ticket succeeds
        // again.
        if (!ticket)
            return FakeReply::failure(400, "工单不存在");
        (*ticket)["status"] = 1;
        return FakeReply::data(true);
    });
    add("/user/ticket/save", "POST", [this](const LoggedRequest& request) {
        const Json body = request.jsonBody();
        if (!body.is_object() || body.value("subject", "").empty())
            return FakeReply::invalid("subject", "请填写主题和内容");
        if (body.value("message", "").empty())
            return FakeReply::invalid("message", "请填写主题和内容");
        // The new id is one above the highest in use, 3 with the seeded tickets, or 1 when there
        // are none. Its first message gets id * 100, here 300.
        std::int64_t id = 1;
        for (const auto& ticket : tickets)
            id = std::max(id, integerOf(ticket["id"]) + 1);
        tickets.insert(tickets.begin(),
            Json {{"id", id}, {"subject", body["subject"]},
                {"level", integerOf(body.value("level", Json(0)))}, {"status", 0}, {"reply_status", 0},
                {"created_at", now()}, {"updated_at", now()},
                {"message",
                    Json::array({{{"id", id * 100}, {"ticket_id", id}, {"is_me", true},
                        {"message", body["message"]}, {"created_at", now()}}})}});
        return FakeReply::data(true);
    });

    // The subscription download, with its quota and file name.
    add("/sub/", "GET", [this](const LoggedRequest& request) {
        // The whole path must match, so a longer or shorter token is refused as well.
        if (request.path != "/sub/" + token_)
            return FakeReply::text("token is error", "text/plain", 403);
        FakeReply reply = FakeReply::text(subscriptionContent(), "text/yaml; charset=utf-8");
        // Traffic is given in bytes and expiry in seconds since 1970, read from the user at each
        // download, so a reset or renewal shows up in the next one.
        reply.headers.push_back({"subscription-userinfo",
            "upload=" + std::to_string(integerOf(user["u"]))
                + "; download=" + std::to_string(integerOf(user["d"]))
                + "; total=" + std::to_string(integerOf(user["transfer_enable"]))
                + "; expire=" + std::to_string(integerOf(user["expired_at"]))});
        // The file name is percent-encoded UTF-8 in the extended "filename*" form, since plain
        // header text is not a reliable carrier for non-ASCII characters.
        reply.headers.push_back(
            {"content-disposition", "attachment; filename*=UTF-8''%E5%8A%A0%E9%80%9F%E8%AE%A2%E9%98%85"});
        reply.headers.push_back({"profile-update-interval", "24"});
        return reply;
    });
    // An empty 204 is what the automatic proxy group in the subscription uses as its test address.
    add("/generate_204", "GET", [](const LoggedRequest&) { return FakeReply {204, {}, {}}; });

    // The image host: a multipart form whose field "image" holds the picture in Base64.
    add("/1/upload", "POST", [this](const LoggedRequest& request) {
        if (request.queryValue("key").value_or("").empty())
            return FakeReply::json(
                {{"status_code", 400}, {"error", {{"message", "Empty API key"}}}, {"success", false}}, 400);
        const std::string& body = request.body;
        // Finds the field's name, then the blank line that ends its headers, then the line break
        // before the next boundary. A failed search passes npos on, so the single test on end
        // covers all three. Base64 has no "-", so the picture cannot contain the end marker.
        const std::size_t field = body.find("name=\"image\"");
        const std::size_t start = field == std::string::npos ? field : body.find("\r\n\r\n", field);
        const std::size_t end = start == std::string::npos ? start : body.find("\r\n--", start + 4);
        if (end == std::string::npos)
            return FakeReply::json(
                {{"status_code", 400}, {"error", {{"message", "Empty upload source"}}}, {"success", false}},
                400);
        // Numbered from the count before insertion, so the first is "1.png"; names stay unique as
        // long as no picture is removed.
        const std::string name = std::to_string(images.size() + 1) + ".png";
        images[name]
            = QByteArray::fromBase64(QByteArray::fromStdString(body.substr(start + 4, end - start - 4)))
                  .toStdString();
        const std::string url = baseUrl_() + "/img/" + name;
        return FakeReply::json({{"data", {{"id", name}, {"url", url}, {"display_url", url}}},
            {"success", true}, {"status", 200}});
    });
    add("/img/", "GET", [this](const LoggedRequest& request) {
        const auto found = images.find(request.path.substr(std::string_view("/img/").size()));
        if (found == images.end())
            return FakeReply::text("not found", "text/plain", 404);
        // Sends the decoded bytes unchanged, labelled as PNG whatever format was uploaded.
        return FakeReply::text(found->second, "image/png");
    });
}

} // namespace quenzit::account
