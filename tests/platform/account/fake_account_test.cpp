/*
 * Tests the fake account service itself. The first test starts it as a separate program and reads
 * its port and key from standard output; the others use the fixture's own instance, and one of
 * them changes its data through fake_.data(). Requests go through userApi_ or client_ for
 * enveloped answers and through transport_ for raw replies such as downloads. The order of calls
 * matters: account routes need a login, and an order must be saved before checkout and paid before
 * its status changes.
 */
#include "accel/security/ecc_cipher.h"

#include "api_fixture.h"

#include <QProcess>

#include <gmock/gmock.h>

#include <map>

namespace quenzit::test {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

using FakeAccountTest = ApiFixture;

TEST_F(FakeAccountTest, TheProgramPrintsItsPortAndKeyAndTakesScripts)
{
    QProcess program;
    program.start(
        QStringLiteral(QUENZIT_ACCOUNT_FAKE), {QStringLiteral("--config-form"), QStringLiteral("sealed")});
    std::map<std::string, std::string> printed;
    // Reads whole lines only, since output can arrive in pieces, and splits at the first '=', so a
    // value may hold further '=' signs. Three distinct keys end the wait.
    ASSERT_TRUE(processEventsUntil([&] {
        while (program.canReadLine()) {
            const std::string line = program.readLine().trimmed().toStdString();
            printed[line.substr(0, line.find('='))] = line.substr(line.find('=') + 1);
        }
        return printed.size() == 3;
    }));
    // Turns the requests below to the program's port.
    base_ = "http://127.0.0.1:" + printed.at("QUENZIT_ACCOUNT_PORT");
    EXPECT_EQ(printed.at("QUENZIT_CONFIG_URLS"), base_ + "/config.json");

    // The printed key opens the document it serves.
    const ApiResponse sealed = run(client_.get("/config.json"));
    ASSERT_TRUE(sealed.data.is_string());
    const Json document = Json::parse(
        EccCipher(printed.at("QUENZIT_CONFIG_PRIVATE_KEY")).decrypt(sealed.data.get<std::string>()));
    EXPECT_EQ(document["domain"], Json::array({base_}));

    // Scripts one route, so that the /user/info call below gets status 503 and this message.
    ASSERT_TRUE(run(client_.post("/__fake/script",
                        Json {{"route", "/user/info"}, {"status", 503}, {"json", {{"message", "维护中"}}}}))
                    .success);
    auth_.saveAuth("Bearer seen-by-the-fake", std::nullopt);
    const ApiResponse scripted = run(client_.get("/user/info"));
    EXPECT_EQ(scripted.message, "维护中");
    EXPECT_EQ(scripted.statusCode, 503);

    const ApiResponse log = run(client_.get("/__fake/requests"));
    ASSERT_TRUE(log.data.is_array());
    // The last entry is the scripted call, so the request that fetches the log is not in its own
    // answer.
    const Json& last = log.data.back();
    EXPECT_EQ(last["path"], "/user/info");
    EXPECT_THAT(
        last["headers"], ::testing::Contains(Json::array({"authorization", "Bearer seen-by-the-fake"})));
    program.kill();
    program.waitForFinished();
}

TEST_F(FakeAccountTest, SubscriptionPaymentAndUploadWork)
{
    ASSERT_TRUE(run(userApi_.login(account::kDemoEmail, account::kDemoPassword)).success);
    const ApiResponse subscribe = run(client_.get("/user/getSubscribe"));
    ASSERT_TRUE(subscribe.success);
    const std::string url = subscribe.data["subscribe_url"];
    EXPECT_EQ(subscribe.data["subscribe_list"].size(), 2u);

    // Sent through the transport because the checks need the raw body and headers, and the URL is
    // already absolute.
    const ApiReply download = run(transport_.send({"GET", url, {}, {}}));
    EXPECT_EQ(download.status, 200);
    EXPECT_THAT(download.body, HasSubstr("proxy-groups:"));
    EXPECT_THAT(download.header("subscription-userinfo").value_or(""), StartsWith("upload="));
    EXPECT_THAT(download.header("content-disposition").value_or(""), HasSubstr("filename*=UTF-8''"));
    EXPECT_EQ(run(transport_.send({"GET", fake_.baseUrl() + "/sub/wrong", {}, {}})).status, 403);

    const ApiResponse order
        = run(client_.post("/user/order/save", Json {{"plan_id", 1}, {"period", "month_price"}}));
    ASSERT_TRUE(order.success);
    const std::string tradeNo = order.data;
    const ApiResponse checkout = run(
        client_.postFormUrlEncoded("/user/order/checkout", Json {{"trade_no", tradeNo}, {"method", 1}}));
    ASSERT_TRUE(checkout.data.is_string());
    EXPECT_EQ(checkout.body["type"], 1) << "panels say what the checkout data is";
    // Fetching the checkout URL is what pays: the status is 0 before it and 3 after it, and the
    // plan is then set on the user. Moving the GET would break these checks.
    EXPECT_EQ(run(client_.get("/user/order/check", Json {{"trade_no", tradeNo}})).data, 0);
    EXPECT_EQ(run(transport_.send({"GET", checkout.data.get<std::string>(), {}, {}})).status, 200);
    EXPECT_EQ(run(client_.get("/user/order/check", Json {{"trade_no", tradeNo}})).data, 3);
    EXPECT_EQ(run(client_.get("/user/info")).data["plan_id"], 1);

    // A hand-built multipart body with boundary b: --b opens the part and --b-- closes the form.
    // The image travels as Base64 text, and the returned URL serves the decoded bytes.
    const std::string form = "--b\r\nContent-Disposition: form-data; name=\"image\"\r\n\r\n"
        + QByteArray("picture").toBase64().toStdString() + "\r\n--b--\r\n";
    const ApiReply upload = run(transport_.send({"POST", fake_.baseUrl() + "/1/upload?key=k",
        {{"Content-Type", "multipart/form-data; boundary=b"}}, form}));
    const Json uploaded = Json::parse(upload.body);
    ASSERT_EQ(uploaded["success"], true);
    EXPECT_EQ(run(transport_.send({"GET", uploaded["data"]["url"], {}, {}})).body, "picture");

    // Without a login the account routes refuse, as the service does.
    auth_.logout();
    EXPECT_EQ(run(client_.get("/user/info")).statusCode, 403);
}

// Sign-in takes only an address the service knows with its own password, and says no more than
// that the pair was wrong; registering or resetting a password sets the pair that signs in.
TEST_F(FakeAccountTest, SignInNeedsTheAccountsOwnPassword)
{
    struct Case {
        const char* name;
        std::string email;
        std::string password;
        bool signsIn;
    };
    // The refused cases are wrong in one half of the pair only. The trailing space must count, so
    // the password may not be trimmed on the way.
    const Case cases[] = {
        {"the demo account", account::kDemoEmail, account::kDemoPassword, true},
        {"a wrong password", account::kDemoEmail, "quenzit-dem0", false},
        {"the password with a space", account::kDemoEmail, std::string(account::kDemoPassword) + " ", false},
        {"an unknown address", "nobody@quenzit.test", account::kDemoPassword, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, the first case's login could still be in place and make isLoggedIn() true
        // for a refused one.
        auth_.logout();
        const ApiResponse reply = run(userApi_.login(c.email, c.password));
        EXPECT_EQ(reply.success, c.signsIn);
        EXPECT_EQ(auth_.isLoggedIn(), c.signsIn);
        if (!c.signsIn) {
            EXPECT_EQ(reply.message, account::kSignInRefusal);
            EXPECT_EQ(reply.statusCode, 400);
        }
    }

    ASSERT_TRUE(
        run(userApi_.registerAccount("new@quenzit.test", std::nullopt, "", "first-pass", std::nullopt))
            .success);
    auth_.logout();
    EXPECT_TRUE(run(userApi_.login("new@quenzit.test", "first-pass")).success);
    // Replaces the password rather than adding one: afterwards first-pass is refused and
    // second-pass signs in.
    ASSERT_TRUE(run(userApi_.resetPassword("new@quenzit.test", "654321", "second-pass")).success);
    auth_.logout();
    EXPECT_FALSE(run(userApi_.login("new@quenzit.test", "first-pass")).success);
    EXPECT_TRUE(run(userApi_.login("new@quenzit.test", "second-pass")).success);
}

// Shapes live panels send beyond the plain envelope, which the fake serves so the client meets
// them in tests: checkout paid from the balance, a price kept as a real, a records page's total,
// a pending share as a real, a form check's 422.
TEST_F(FakeAccountTest, ServesWhatPanelsSend)
{
    ASSERT_TRUE(run(userApi_.login(account::kDemoEmail, account::kDemoPassword)).success);

    // An order the balance covers is paid at checkout.
    fake_.data().payFromBalance = true;
    // The order costs 1500, so 2000 leaves the 500 checked below.
    fake_.data().user["balance"] = 2000;
    const ApiResponse order
        = run(client_.post("/user/order/save", Json {{"plan_id", 1}, {"period", "month_price"}}));
    ASSERT_TRUE(order.success);
    const ApiResponse checkout = run(client_.postFormUrlEncoded(
        "/user/order/checkout", Json {{"trade_no", order.data.get<std::string>()}, {"method", 1}}));
    // Here data is true and not a URL, so there is no page to fetch, and the order has status 3
    // right after checkout.
    EXPECT_EQ(checkout.body, (Json {{"type", -1}, {"data", true}}));
    EXPECT_EQ(run(client_.get("/user/order/check", Json {{"trade_no", order.data}})).data, 3);
    EXPECT_EQ(run(client_.get("/user/info")).data["balance"], 500);

    // A price kept as a real is charged to the cent.
    fake_.data().payFromBalance = false;
    // Just below 1990: cutting off the fraction would charge 1989, so the total has to be rounded.
    fake_.data().plans[0]["month_price"] = 1989.9999999999998;
    ASSERT_TRUE(
        run(client_.post("/user/order/save", Json {{"plan_id", 1}, {"period", "month_price"}})).success);
    EXPECT_EQ(fake_.data().orders.front()["total_amount"], 1990);

    // The records page carries its total beside the list.
    const ApiResponse page = run(userApi_.getInviteDetails(1));
    // One page holds 10 of the 25 records, so the total cannot be read from the list's size.
    EXPECT_EQ(page.data.size(), 10u);
    EXPECT_EQ(page.body["total"], 25);

    // With commission split over levels the pending share is a real.
    fake_.data().accountConfig["commission_distribution_enable"] = 1;
    const Json stat = run(userApi_.getInviteData()).data["stat"];
    // The type is checked apart from the value because a JSON integer 3200 would also compare
    // equal to 3200.0.
    EXPECT_TRUE(stat[2].is_number_float()) << stat.dump();
    EXPECT_EQ(stat[2], 3200.0);

    // A form check answers 422 with each field's messages.
    const ApiResponse refused = run(client_.post("/user/ticket/save", Json {{"subject", "主题"}}));
    // A subject alone is not enough for a ticket, so the form check refuses it.
    EXPECT_EQ(refused.statusCode, 422);
    EXPECT_EQ(refused.message, "请填写主题和内容");
}

} // namespace
} // namespace quenzit::test
