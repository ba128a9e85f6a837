/*
 * Tests the fake account service that the other tests rely on, so that a fault in it is not
 * mistaken for one in the client. One test runs it as a separate program and talks to it over
 * HTTP, including its control routes; the other uses the fixture's own instance and walks through
 * login, subscription, order, payment and upload. API calls go through the client, while plain
 * downloads and uploads use the transport directly to see raw status, headers and body.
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
    // Output arrives in pieces, so whole lines are taken as they become ready until three
    // different names are known. Each line is split at its first "=", which keeps any further "="
    // in the value.
    ASSERT_TRUE(processEventsUntil([&] {
        while (program.canReadLine()) {
            const std::string line = program.readLine().trimmed().toStdString();
            printed[line.substr(0, line.find('='))] = line.substr(line.find('=') + 1);
        }
        return printed.size() == 3;
    }));
    // From here on the fixture's client talks to the started program and not to the fake inside
    // the test process.
    base_ = "http://127.0.0.1:" + printed.at("QUENZIT_ACCOUNT_PORT");
    EXPECT_EQ(printed.at("QUENZIT_CONFIG_URLS"), base_ + "/config.json");

    // The printed key opens the document it serves.
    const ApiResponse sealed = run(client_.get("/config.json"));
    ASSERT_TRUE(sealed.data.is_string());
    const Json document = Json::parse(
        EccCipher(printed.at("QUENZIT_CONFIG_PRIVATE_KEY")).decrypt(sealed.data.get<std::string>()));
    EXPECT_EQ(document["domain"], Json::array({base_}));

    ASSERT_TRUE(run(client_.post("/__fake/script",
                        Json {{"route", "/user/info"}, {"status", 503}, {"json", {{"message", "维护中"}}}}))
                    .success);
    // The login is saved before the request, so that the log read below can prove the header
    // arrived.
    auth_.saveAuth("Bearer seen-by-the-fake", std::nullopt);
    const ApiResponse scripted = run(client_.get("/user/info"));
    EXPECT_EQ(scripted.message, "维护中");
    EXPECT_EQ(scripted.statusCode, 503);

    const ApiResponse log = run(client_.get("/__fake/requests"));
    ASSERT_TRUE(log.data.is_array());
    // The last entry is the scripted call, so reading the log does not add itself to the list it
    // returns. Headers are kept as pairs of lower-case name and value.
    const Json& last = log.data.back();
    EXPECT_EQ(last["path"], "/user/info");
    EXPECT_THAT(
        last["headers"], ::testing::Contains(Json::array({"authorization", "Bearer seen-by-the-fake"})));
    // kill() does not wait, so the second call blocks until the process has ended and `program` is
    // not destroyed while it still runs.
    program.kill();
    program.waitForFinished();
}

TEST_F(FakeAccountTest, SubscriptionPaymentAndUploadWork)
{
    ASSERT_TRUE(run(userApi_.login("demo@quenzit.test", "pw")).success);
    const ApiResponse subscribe = run(client_.get("/user/getSubscribe"));
    ASSERT_TRUE(subscribe.success);
    const std::string url = subscribe.data["subscribe_url"];
    EXPECT_EQ(subscribe.data["subscribe_list"].size(), 2u);

    // The subscription address is complete in itself and the checks need the reply's headers, so
    // this bypasses the API client.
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
    // Opening the payment address is what pays the order in the fake: the check gives 0 before the
    // visit and 3 after it, and the account then has the plan that was ordered.
    EXPECT_EQ(run(client_.get("/user/order/check", Json {{"trade_no", tradeNo}})).data, 0);
    EXPECT_EQ(run(transport_.send({"GET", checkout.data.get<std::string>(), {}, {}})).status, 200);
    EXPECT_EQ(run(client_.get("/user/order/check", Json {{"trade_no", tradeNo}})).data, 3);
    EXPECT_EQ(run(client_.get("/user/info")).data["plan_id"], 1);

    // A multipart body written by hand: "--b" opens the part, an empty line ends its headers and
    // "--b--" closes the form, matching the boundary in the Content-Type. The image travels as
    // Base64 text, and the fake must serve the decoded bytes, "picture", at the address it
    // returns.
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

} // namespace
} // namespace quenzit::test
