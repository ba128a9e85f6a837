/*
 * Sends requests from an ApiClient to the fake account service and checks what goes out, what the
 * caller gets back and what is logged. Tests steer the client through the fixture: base_ is read
 * for each call, auth_ supplies the authorization header, fake_ answers from its own or scripted
 * routes, and timers_ moves the time. Request and reply are logged both in the print and in the
 * diagnostic lines, and linesWith() finds matches in both, the print's first. The last two groups
 * need no server and check summaries and error texts directly.
 */
#include "api_fixture.h"

#include "accel/config/diagnostic_log_lines.h"
#include "common/diagnostics/diagnostic_log_service.h"
#include "common/diagnostics/diagnostic_redaction.h"
#include "common/diagnostics/system_diagnostic_facts.h"
#include "common/files/app_path.h"

#include <QTcpServer>
#include <QTemporaryDir>

#include <gmock/gmock.h>

#include <functional>
#include <optional>

namespace quenzit::test {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;
using ::testing::Not;

using ApiClientTest = ApiFixture;

// A loopback port nothing listens on.
quint16 closedPort()
{
    QTcpServer server;
    // Port 0 lets the system pick a free port, and closing the server makes later connections to
    // it fail.
    server.listen(QHostAddress::LocalHost, 0);
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

TEST_F(ApiClientTest, JoinsBaseAndPathUnchangedAndRefusesWithoutBase)
{
    // The base ends in a slash and the path begins with one; neither is trimmed, so the double
    // slash reaches the URL.
    base_ = fake_.baseUrl() + "/";
    EXPECT_EQ(client_.getFullUrl("/user/info"), fake_.baseUrl() + "//user/info");
    run(client_.get("/user/info"));
    // Two matches, one in the print and one in the diagnostic lines.
    EXPECT_EQ(linesWith("GET " + fake_.baseUrl() + "//user/info headers=").size(), 2u);

    // Traces of the request above have to go first, so that the empty checks at the end speak for
    // the refused calls alone.
    fake_.clearRequests();
    printed_.clear();
    base_.clear();
    // GET, JSON and form calls are tried one by one, since each must refuse on its own.
    for (auto call :
        std::vector<std::function<QCoro::Task<ApiResponse>()>> {[this] { return client_.get("/user/info"); },
            [this] {
                return client_.post("/user/update", Json {{"auto_renewal", 1}});
            },
            [this] {
                return client_.postFormUrlEncoded("/user/order/checkout", Json {{"trade_no", "1"}});
            }}) {
        try {
            run(call());
            // Reached only when the call did not throw.
            ADD_FAILURE() << "a request without a service address was sent";
        } catch (const ApiBaseUrlMissing& error) {
            EXPECT_STREQ(error.what(), "API 基础地址未配置");
        }
    }
    // A request sent by mistake would reach the fake only while events are processed, so the test
    // gives it 50 ms before looking.
    processEventsUntil([] { return false; }, 50ms);
    EXPECT_TRUE(fake_.requests().empty());
    EXPECT_TRUE(printed_.empty());
}

TEST_F(ApiClientTest, RepliesBecomeResponses)
{
    // One row is one GET: arrange prepares the fake or base_, and the other members say what the
    // response must hold. The defaults suit rows that use the scripted route and expect no data.
    struct Case {
        std::string name;
        std::function<void()> arrange;
        bool success;
        std::optional<std::string> message;
        std::optional<int> status;
        Json data = nullptr;
        std::string path = "/t";
    };
    const std::vector<Case> cases {
        {"200 with a failing status member",
            [this] {
                // The body's status member overrules the HTTP code: a 200 that says "fail" is a
                // failure.
                scriptJson("/t", 200, {{"status", "fail"}, {"message", "x"}});
            },
            false, "x", 200},
        {"201 with status success",
            [this] {
                scriptJson("/t", 201, {{"status", "success"}, {"data", 7}});
            },
            true, std::nullopt, 201, 7},
        {"200 without a status member",
            [this] {
                // Without a status member a JSON 200 counts as a success. The plain text of the
                // next row becomes the data as a whole, but at 201 it is no success.
                scriptJson("/t", 200, {{"data", {{"a", 1}}}});
            },
            true, std::nullopt, 200, Json {{"a", 1}}},
        {"201 text", [this] { scriptText("/t", 201, "created", "text/plain"); }, false, std::nullopt, 201,
            "created"},
        {"422 with a message",
            [this] {
                scriptJson("/t", 422, {{"message", "邮箱已被注册"}});
            },
            false, "邮箱已被注册", 422},
        {"422 with field messages: the first field's first one",
            [this] {
                // The field messages win over the general message. Json keeps the order of its
                // members, so email is the first field and its first text is taken.
                scriptJson("/t", 422,
                    {{"message", "The given data was invalid."},
                        {"errors",
                            {{"email", Json::array({"邮箱格式不正确", "邮箱已被注册"})},
                                {"password", Json::array({"密码太短"})}}}});
            },
            false, "邮箱格式不正确", 422},
        {"422 whose first field has no text",
            [this] {
                // The empty list of email is passed over, and the text of the next field is used.
                scriptJson("/t", 422,
                    {{"message", "The given data was invalid."},
                        {"errors", {{"email", Json::array()}, {"password", Json::array({"密码太短"})}}}});
            },
            false, "密码太短", 422},
        {"422 with errors that are no field map",
            [this] {
                // A list has no fields to search, so the general message is what remains.
                scriptJson(
                    "/t", 422, {{"message", "The given data was invalid."}, {"errors", Json::array({"x"})}});
            },
            false, "The given data was invalid.", 422},
        {"500 HTML", [this] { scriptText("/t", 500, "<html>oops</html>", "text/html"); }, false,
            "请求失败: 500", 500},
        {"403 object without a message",
            [this] {
                // A JSON object without a message gives the bare text, while the HTML reply above
                // gives one with the code in it.
                scriptJson("/t", 403, {{"error", 1}});
            },
            false, "请求失败", 403},
        {"dropped connection",
            [this] {
                // No answer arrived, so the response has no status code at all.
                account::RouteScript drop;
                drop.drop = true;
                fake_.script("/t", drop);
            },
            false, "网络连接失败", std::nullopt},
        {"refused port", [this] { base_ = "http://127.0.0.1:" + std::to_string(closedPort()); }, false,
            "网络连接失败", std::nullopt},
        {"a late answer",
            [this] {
                // Lateness alone is no failure: timers_ is not advanced here, so the client's
                // time-out cannot fire.
                account::RouteScript late;
                late.delayMs = 50;
                fake_.script("/guest/comm/config", late);
            },
            true, std::nullopt, 200, nullptr, "/guest/comm/config"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Rows change both routes and base_, so both are put back before the next row is arranged.
        fake_.clearScripts();
        base_ = fake_.baseUrl();
        testCase.arrange();
        const ApiResponse response = run(client_.get(testCase.path));
        EXPECT_EQ(response.success, testCase.success);
        EXPECT_EQ(response.message, testCase.message);
        EXPECT_EQ(response.statusCode, testCase.status);
        // The late answer comes from the fake's own route, whose document is not repeated in the
        // table.
        if (testCase.path == "/t") {
            EXPECT_EQ(response.data, testCase.data);
        }
    }
}

// Panels put members beside "data" (a page's total, a checkout's type): the reply keeps the body.
TEST_F(ApiClientTest, TheBodyKeepsTheMembersBesideData)
{
    const Json body = {{"data", Json::array({1, 2})}, {"total", 25}};
    scriptJson("/t", 200, body);
    const ApiResponse page = run(client_.get("/t"));
    EXPECT_EQ(page.data, Json::array({1, 2}));
    EXPECT_EQ(page.body, body);

    scriptText("/t", 200, "text", "text/plain");
    // A text reply has no members to keep, so body stays null.
    EXPECT_TRUE(run(client_.get("/t")).body.is_null());
}

TEST_F(ApiClientTest, AnAnswerHeldThirtySecondsTimesOut)
{
    account::RouteScript hold;
    hold.hold = true;
    fake_.script("/guest/comm/config", hold);

    // 29 s of silence is not yet a time-out.
    bool done = false;
    std::optional<ApiResponse> response;
    // Named, so its captures outlive the call's suspension.
    auto call = [&]() -> QCoro::Task<> {
        response = co_await client_.get("/guest/comm/config");
        done = true;
    };
    // A QCoro task starts at the call and runs to its first suspension, so the request is under
    // way although nothing awaits it; the test watches done instead.
    auto first = call();
    // Time may move only after the request has arrived, since the limit under test is the wait for
    // the reply.
    ASSERT_TRUE(processEventsUntil([&] { return fake_.heldCount() == 1; }));
    timers_.advance(29s);
    processEventsUntil([] { return false; }, 50ms);
    EXPECT_FALSE(done);
    // Ends the first call, so that the heldCount() of 1 further down can only mean the second
    // request.
    fake_.release();
    ASSERT_TRUE(processEventsUntil([&] { return done; }));
    EXPECT_TRUE(response->success);

    // 30 s is.
    done = false;
    auto second = call();
    ASSERT_TRUE(processEventsUntil([&] { return fake_.heldCount() == 1; }));
    // The fake can hold the request before the client has handled its own "sent" event; until
    // then the silence would count as a connection time-out.
    processEventsUntil([] { return false; }, 50ms);
    timers_.advance(30s);
    ASSERT_TRUE(processEventsUntil([&] { return done; }));
    EXPECT_FALSE(response->success);
    EXPECT_EQ(response->message, "网络连接超时");
    EXPECT_EQ(response->statusCode, std::nullopt);
    // Just one match, because the [API][ERR] form is used in the print only; the missing status
    // code is written as null.
    EXPECT_EQ(
        linesWith("[API][ERR] GET " + fake_.baseUrl() + "/guest/comm/config type=receiveTimeout status=null")
            .size(),
        1u);
}

TEST_F(ApiClientTest, SendsQueryFormAndJsonAsWritten)
{
    run(client_.get("/user/ticket/fetch?id=3&x=%2F", Json {{"q", "中 文&="}, {"n", 3}, {"on", true}}));
    EXPECT_EQ(lastRequest().method, "GET");
    // The query in the path stays as written, %2F included, and the map follows in its own order.
    // Its values are percent-encoded as UTF-8: a space becomes %20, 中 becomes %E4%B8%AD, and the &
    // and = inside the text become %26 and %3D.
    EXPECT_EQ(lastRequest().query, "id=3&x=%2F&q=%E4%B8%AD%20%E6%96%87%26%3D&n=3&on=true");

    run(client_.post("/user/update", Json {{"z", 1}, {"a", {{"y", "文"}, {"b", nullptr}}}}));
    // Members go out in the order they were added, z before a, and 文 is sent as UTF-8 text and not
    // as an escape.
    EXPECT_EQ(lastRequest().body, R"({"z":1,"a":{"y":"文","b":null}})");
    EXPECT_EQ(lastRequest().header("content-type"), "application/json");

    run(client_.postFormUrlEncoded("/user/order/checkout", Json {{"trade_no", "2025 01"}, {"method", 3}}));
    // The form body also writes a space as %20, not as a plus sign.
    EXPECT_EQ(lastRequest().body, "trade_no=2025%2001&method=3");
    EXPECT_EQ(lastRequest().header("content-type"), "application/x-www-form-urlencoded");
}

TEST_F(ApiClientTest, SendsTheAuthDataAndMasksSecretsInBothLogs)
{
    struct Case {
        std::optional<std::string> authData;
        std::optional<std::string> sent;
        std::string logged;
    };
    // Up to eight characters are hidden entirely, and "Bearer 9" has exactly eight. From nine on,
    // the first and last four stay readable, so 123456789 becomes 1234***6789. An empty login is
    // treated like none: no header is sent.
    for (const Case& testCase : {Case {"12345678", "12345678", "Authorization: ***"},
             Case {"Bearer 9", "Bearer 9", "Authorization: ***"},
             Case {"123456789", "123456789", "Authorization: 1234***6789"},
             Case {"", std::nullopt, "headers={}"}, Case {std::nullopt, std::nullopt, "headers={}"}}) {
        SCOPED_TRACE(testCase.authData.value_or("<none>"));
        printed_.clear();
        diagnostics_.lines.clear();
        auth_.saveAuth(testCase.authData, "token");
        run(client_.get("/user/info"));
        EXPECT_EQ(lastRequest().header("authorization"), testCase.sent);
        EXPECT_THAT(printed_.at(0), HasSubstr("[API][REQ] GET " + fake_.baseUrl() + "/user/info headers={"));
        EXPECT_THAT(printed_.at(0), HasSubstr(testCase.logged));
        EXPECT_THAT(diagnostics_.lines.at(0), HasSubstr("INFO API: REQ GET"));
        EXPECT_THAT(diagnostics_.lines.at(0), HasSubstr(testCase.logged));
    }

    printed_.clear();
    diagnostics_.lines.clear();
    const Json body {{"items",
                         Json::array({{{"password", "secret-pass-1"}},
                             {{"nested", {{"user_token", "abcdefghijk"}}}}, {{"Authorization", "short"}}})},
        {"name", "visible"}};
    run(client_.post("/t", body));
    // Members are masked by name at any depth, also inside lists, and user_token shows that the
    // name need not be exactly "token". The 13 characters of secret-pass-1 leave secr and ss-1,
    // while the five of "short" leave nothing.
    const std::string expected = "body={items: [{password: secr***ss-1}, {nested: {user_token: "
                                 "abcd***hijk}}, {Authorization: ***}], "
                                 "name: visible}";
    EXPECT_THAT(printed_.at(0), HasSubstr(expected));
    EXPECT_THAT(diagnostics_.lines.at(0), HasSubstr(expected));

    // The subscription addresses carry the subscriber's token: they never appear.
    auth_.saveAuth("Bearer abcdefghijkl", "t");
    const ApiResponse subscription = run(client_.get("/user/getSubscribe"));
    ASSERT_TRUE(subscription.success);
    EXPECT_FALSE(anyLineHas(fake_.data().subscriptionToken()));
    // A scripted reply with known addresses follows, so that the exact masked text can be
    // compared.
    scriptJson("/user/getSubscribe", 200,
        {{"data",
            {{"subscribe_url", "http://x/sub/SECRET123"},
                {"subscribe_list", {"http://x/sub/SECRET123?a"}}}}});
    run(client_.get("/user/getSubscribe"));
    EXPECT_FALSE(anyLineHas("SECRET123"));
    EXPECT_EQ(linesWith("{data: {subscribe_url: http***T123, subscribe_list: [htt***3?a]}}").size(), 2u);
}

TEST_F(ApiClientTest, WritesToTheAppsDiagnosticLog)
{
    QTemporaryDir root;
    const AppPath paths(
        {root.filePath("home"), root.filePath("tmp"), root.filePath("downloads"), root.path()},
        [] { return std::string("1"); });
    DiagnosticLogService service(clock_, paths, std::make_shared<SystemDiagnosticFacts>("com.example.app"),
        {"com.example.app", "", [](const QString&) {}});
    DiagnosticLogLines lines(service);
    // This client shares the fixture's transport, base_ and login, but writes to the real log
    // service instead of the recording lines.
    ApiClient client(
        transport_, [this] { return base_; }, auth_, lines, print_, clock_);

    auth_.saveAuth("123456789", std::nullopt);
    run(client.post("/user/update", Json {{"auto_renewal", 1}, {"password", "12345678"}}));
    const QStringList logged = service.lines();
    // One line for the request and one for the reply.
    ASSERT_EQ(logged.size(), 2);
    EXPECT_THAT(
        logged[0].toStdString(), HasSubstr("[INFO] [API] REQ POST " + fake_.baseUrl() + "/user/update"));
    EXPECT_THAT(logged[0].toStdString(), HasSubstr("Authorization: 1234***6789"));
    // The password has eight characters, so nothing of it is shown, while the nine-character login
    // above keeps both ends.
    EXPECT_THAT(logged[0].toStdString(), HasSubstr("body={auto_renewal: 1, password: ***}"));
    EXPECT_THAT(logged[1].toStdString(), HasSubstr("[INFO] [API] RES POST"));
    EXPECT_FALSE(logged.join("\n").contains("123456789"));
    testkit::awaitTask(service.flush());
}

TEST_F(ApiClientTest, CutsLongBodiesAndMeasuresTheCostOnTheClock)
{
    account::RouteScript held;
    held.status = 200;
    // The cut lies at 400 characters, so the log shows the first 400 and then the full length.
    held.body = std::string(1000, 'x');
    held.headers = {{"Content-Type", "text/plain"}};
    held.hold = true;
    fake_.script("/t", held);
    bool done = false;
    auto call = [&]() -> QCoro::Task<> {
        co_await client_.get("/t");
        done = true;
    };
    auto request = call();
    ASSERT_TRUE(processEventsUntil([&] { return fake_.heldCount() == 1; }));
    // Advancing the timers moves the client's clock too. 1500 ms stays well below the 30 s limit,
    // so it shows up as cost and not as a time-out.
    timers_.advance(1500ms);
    fake_.release();
    ASSERT_TRUE(processEventsUntil([&] { return done; }));
    const std::string cut = "body=" + std::string(400, 'x') + "...(1000 chars)";
    ASSERT_EQ(linesWith(cut).size(), 2u);
    // Index 1 is the diagnostic line, which carries the cost; index 0 is the printed one, which
    // does not.
    EXPECT_THAT(linesWith(cut)[1], HasSubstr("INFO API: RES GET"));
    EXPECT_THAT(linesWith(cut)[1], HasSubstr(" status=200 cost=1500ms headers={"));
    EXPECT_THAT(linesWith(cut)[0], Not(HasSubstr("cost=")));
}

TEST(ApiSummaryTest, SummariesAreCutTextFormsWithMaskedSecrets)
{
    // Beyond the cut only the length counts, in UTF-16 units like the diagnostic log's cut.
    Json big = Json::array();
    // The emoji is one character but two UTF-16 units and four UTF-8 bytes, so a length counted in
    // any other unit would differ from the expected one.
    for (int i = 0; i < 300; ++i)
        big.push_back({{"名", "值" + std::to_string(i)}, {"n", i * 1.5}, {"ok", i % 2 == 0}, {"emoji", "😀"}});
    // The expected value builds the whole text first and cuts it afterwards, so both the kept part
    // and the stated length have to agree.
    EXPECT_EQ(ApiClient::summarizeData(big),
        DiagnosticRedaction::cutBody(QString::fromStdString(ApiClient::textForm(big))).toStdString());
    // Masked values past the cut count with the length of their mask.
    Json secrets = Json::array();
    Json masked = Json::array();
    for (int i = 0; i < 100; ++i) {
        // "1234567😀" counts as nine units, one over the limit for hiding it all. Its last four
        // units are 6, 7 and the two of the emoji, so the mask does not split the character.
        secrets.push_back({{"token", "abcdefghijkl"}, {"n", i}, {"auth", ""}, {"Password", "1234567😀"}});
        masked.push_back(
            {{"token", "abcd***ijkl"}, {"n", i}, {"auth", "<empty>"}, {"Password", "1234***67😀"}});
    }
    EXPECT_EQ(ApiClient::summarizeData(secrets),
        DiagnosticRedaction::cutBody(QString::fromStdString(ApiClient::textForm(masked))).toStdString());
    EXPECT_EQ(ApiClient::summarizeData(nullptr), "null");
    EXPECT_EQ(ApiClient::summarizeData(Json {{"subscribe_list", {"https://a.example/s?token=abcdef"}}}),
        "{subscribe_list: [htt***def]}");

    EXPECT_EQ(ApiClient::summarizeHeaders({}), "{}");
    // Headers of the same name are joined into a list before masking: [a=123456789, b=2] keeps
    // [a=1 and b=2]. An empty cookie is shown as <empty>, and x-trace is not masked.
    EXPECT_EQ(ApiClient::summarizeHeaders(
                  {{"set-cookie", "a=123456789"}, {"set-cookie", "b=2"}, {"cookie", ""}, {"x-trace", "1"}}),
        "{set-cookie: [a=1***b=2], cookie: <empty>, x-trace: 1}");
    EXPECT_EQ(ApiClient::maskSecret(std::nullopt), "<empty>");
}

TEST(ApiResponseTest, FailuresWithoutAnAnswerTakeFixedTexts)
{
    struct Case {
        ApiErrorKind kind;
        std::string message;
    };
    // The three time-outs share one text and a failed connection has its own. For the remaining
    // kinds the error's own message, here "handshake", is put behind a fixed beginning.
    for (const auto& [kind, message] : {Case {ApiErrorKind::connectionTimeout, "网络连接超时"},
             Case {ApiErrorKind::sendTimeout, "网络连接超时"},
             Case {ApiErrorKind::receiveTimeout, "网络连接超时"},
             Case {ApiErrorKind::connectionError, "网络连接失败"},
             Case {ApiErrorKind::badCertificate, "请求出错: handshake"},
             Case {ApiErrorKind::cancel, "请求出错: handshake"},
             Case {ApiErrorKind::unknown, "请求出错: handshake"}}) {
        const ApiResponse response = ApiResponse::fromError({kind, "handshake", std::nullopt});
        EXPECT_FALSE(response.success);
        EXPECT_EQ(response.message, message);
        EXPECT_TRUE(response.data.is_null());
    }
}

} // namespace
} // namespace quenzit::test
