/*
 * Checks UserApi against the fake account service: what a call puts on the wire, what it stores in
 * auth_ and what it writes to the log. Requests go out through client_, and the assertions then
 * read the fake's last request, auth_ and the recorded lines. Two plain tests at the end need no
 * service and cover email masking and the reading of notices.
 */
#include "api_fixture.h"

#include <gmock/gmock.h>

#include <functional>

namespace quenzit::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

using UserApiTest = ApiFixture;

TEST_F(UserApiTest, WrappersSendTheirPathsAndBodiesInOrder)
{
    // saveAuth() takes the auth data first and the token second.
    auth_.saveAuth("Bearer demo-session", "t");
    struct Case {
        // Held as a function so that the request starts only when its row is reached; otherwise
        // lastRequest() could belong to another row.
        std::function<QCoro::Task<ApiResponse>()> call;
        std::string method;
        std::string path;
        std::string query;
        std::string body;
    };
    UserApi& api = userApi_;
    // Optional fields are left out rather than sent empty: the register rows with std::nullopt and
    // with "" expect the same two keys, while the fully filled one has five. createTicket() takes
    // the message before the subject, though the body lists the subject first.
    const std::vector<Case> cases {
        {[&] { return api.login("a@b.c", "pw"); }, "POST", "/passport/auth/login", "",
            R"({"email":"a@b.c","password":"pw"})"},
        {[&] { return api.registerAccount("a@b.c", std::nullopt, "", "pw", std::nullopt); }, "POST",
            "/passport/auth/register", "", R"({"email":"a@b.c","password":"pw"})"},
        {[&] { return api.registerAccount("a@b.c", "", "", "pw", ""); }, "POST", "/passport/auth/register",
            "", R"({"email":"a@b.c","password":"pw"})"},
        {[&] { return api.registerAccount("a@b.c", "123456", "INV", "pw", "cap"); }, "POST",
            "/passport/auth/register", "",
            R"({"email":"a@b.c","password":"pw","invite_code":"INV","email_code":"123456","recaptcha_data":"cap"})"},
        {[&] { return api.sendEmailVerify("a@b.c", std::nullopt); }, "POST", "/passport/comm/sendEmailVerify",
            "", R"({"email":"a@b.c"})"},
        {[&] { return api.sendEmailVerify("a@b.c", "cap", true); }, "POST", "/passport/comm/sendEmailVerify",
            "", R"({"email":"a@b.c","scene":"forget_password","recaptcha_data":"cap"})"},
        {[&] { return api.resetPassword("a@b.c", "654321", "new"); }, "POST", "/passport/auth/forget", "",
            R"({"email":"a@b.c","password":"new","email_code":"654321"})"},
        {[&] { return api.getNotices(); }, "GET", "/user/notice/fetch", "", ""},
        {[&] { return api.getOrders(); }, "GET", "/user/order/fetch", "", ""},
        {[&] { return api.getTrafficLog(); }, "GET", "/user/stat/getTrafficLog", "", ""},
        {[&] { return api.getTickets(); }, "GET", "/user/ticket/fetch", "", ""},
        {[&] { return api.getTicketDetail(2); }, "GET", "/user/ticket/fetch", "id=2", ""},
        {[&] { return api.replyTicket(2, "还是很慢"); }, "POST", "/user/ticket/reply", "",
            R"({"id":2,"message":"还是很慢"})"},
        {[&] { return api.closeTicket(2); }, "POST", "/user/ticket/close", "", R"({"id":2})"},
        {[&] { return api.createTicket(2, "内容", "主题"); }, "POST", "/user/ticket/save", "",
            R"({"subject":"主题","message":"内容","level":2})"},
        {[&] { return api.getInviteData(); }, "GET", "/user/invite/fetch", "", ""},
        {[&] { return api.generateInviteCode(); }, "GET", "/user/invite/save", "", ""},
        {[&] { return api.getInviteDetails(3); }, "GET", "/user/invite/details", "current=3&page_size=10",
            ""},
        {[&] { return api.withdrawCommission("alipay@demo", 1000, "支付宝"); }, "POST",
            "/user/ticket/withdraw", "",
            R"({"withdraw_amount":1000,"withdraw_account":"alipay@demo","withdraw_method":"支付宝"})"},
        {[&] { return api.transferCommission(500); }, "POST", "/user/transfer", "",
            R"({"transfer_amount":500})"},
    };
    // The fake lets only an account it knows sign in.
    fake_.data().accounts["a@b.c"] = "pw";
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.path + " " + testCase.body);
        const ApiResponse response = run(testCase.call());
        EXPECT_TRUE(response.success) << response.message.value_or("");
        EXPECT_EQ(lastRequest().method, testCase.method);
        EXPECT_EQ(lastRequest().path, testCase.path);
        EXPECT_EQ(lastRequest().query, testCase.query);
        // Bodies are compared as text, so the order of the JSON keys counts too.
        EXPECT_EQ(lastRequest().body, testCase.body);
    }
    // Every answer the account screens read came with data from the fake.
    EXPECT_TRUE(run(api.getInviteDetails(3)).data.is_array());
}

TEST_F(UserApiTest, SignInKeepsTheLoginAndLogsNoSecret)
{
    fake_.data().accounts["demo@quenzit.test"] = "hunter2-password";
    const ApiResponse response = run(userApi_.login("demo@quenzit.test", "hunter2-password"));
    ASSERT_TRUE(response.success);
    const std::string token = response.data["token"];
    const std::string authData = response.data["auth_data"];
    EXPECT_EQ(auth_.token(), token);
    EXPECT_EQ(auth_.authData(), authData);

    // Only two characters of "demo" are kept, and hasAuthData=false shows that the line was
    // written before the login was stored.
    EXPECT_THAT(printed_,
        ::testing::Contains("[APP] [AUTH][LOGIN] start baseUrl=" + fake_.baseUrl()
            + " email=de***@quenzit.test hasAuthData=false"));
    EXPECT_THAT(printed_,
        ::testing::Contains("[APP] [AUTH][LOGIN] done status=200 success=true message=null dataType=object"));
    // The masked form keeps the first and last four characters. For the token the tail is
    // substr(28), which is four characters long only when the token has 32.
    EXPECT_THAT(printed_,
        ::testing::Contains("[APP] [AUTH][LOGIN] auth saved token=" + token.substr(0, 4) + "***"
            + token.substr(28) + " authData=" + authData.substr(0, 4) + "***"
            + authData.substr(authData.size() - 4)));
    // The token and auth data are sought whole, so their masked pieces above do not match.
    // "hunter2" also catches a partly logged password, and "passwordLength" a line that tells its
    // length.
    for (const std::string& secret : {token, authData, std::string("hunter2"), std::string("passwordLength")})
        EXPECT_FALSE(anyLineHas(secret)) << secret;

    // The next request carries the new login.
    run(userApi_.getNotices());
    // The header carries the auth data, not the token.
    EXPECT_EQ(lastRequest().header("authorization"), authData);
}

TEST_F(UserApiTest, OnlyAnObjectReplyStoresALogin)
{
    // A known earlier login makes an unwanted overwrite visible.
    auth_.saveAuth("Bearer earlier-login", "earlier");
    // A reply whose data is plain text still counts as a success, so success alone must not decide
    // whether a login is stored.
    scriptJson("/passport/auth/login", 200, {{"data", "welcome"}});
    const ApiResponse text = run(userApi_.login("a@b.c", "pw"));
    EXPECT_TRUE(text.success);
    EXPECT_EQ(auth_.authData(), "Bearer earlier-login");
    EXPECT_THAT(printed_, ::testing::Contains(HasSubstr("dataType=text")));

    scriptJson("/passport/auth/register", 422, {{"message", "邮箱已被注册"}});
    const ApiResponse refused = run(userApi_.registerAccount("a@b.c", std::nullopt, "", "pw", std::nullopt));
    EXPECT_EQ(refused.message, "邮箱已被注册");
    EXPECT_EQ(auth_.authData(), "Bearer earlier-login");

    // Registration signs the user in, without a log line of its own.
    fake_.clearScripts();
    // The login above wrote [AUTH] lines, which linesWith() would otherwise find below.
    printed_.clear();
    const ApiResponse registered = run(userApi_.registerAccount("new@b.c", "123456", "", "pw", std::nullopt));
    ASSERT_TRUE(registered.success);
    EXPECT_EQ(auth_.authData(), registered.data["auth_data"].get<std::string>());
    EXPECT_EQ(auth_.token(), registered.data["token"].get<std::string>());
    EXPECT_TRUE(linesWith("[AUTH]").empty());
}

// A local part longer than two characters keeps two, a shorter one keeps its first, and an empty
// one leaves only the stars: "abcdef" gives "ab***", but "ab" gives "a***".
TEST(UserApiMaskEmailTest, KeepsAtMostTwoCharactersOfTheLocalPart)
{
    EXPECT_EQ(UserApi::maskEmail("abcdef@example.com"), "ab***@example.com");
    EXPECT_EQ(UserApi::maskEmail("ab@example.com"), "a***@example.com");
    EXPECT_EQ(UserApi::maskEmail("a@example.com"), "a***@example.com");
    EXPECT_EQ(UserApi::maskEmail("@example.com"), "***@example.com");
    // Characters are counted, not bytes: 用户名 is three characters but nine bytes in UTF-8, so a cut
    // after two bytes would split the first.
    EXPECT_EQ(UserApi::maskEmail("用户名@例子.cn"), "用户***@例子.cn");
    // Text without exactly one @ comes back unchanged.
    EXPECT_EQ(UserApi::maskEmail("no-at-sign"), "no-at-sign");
    EXPECT_EQ(UserApi::maskEmail("a@b@c"), "a@b@c");
}

TEST(NoticeTest, ReadsNoticesAndTurnsValuesIntoIntegers)
{
    struct Case {
        Json value;
        std::int64_t expected;
    };
    // Text counts only if the whole of it is an integer, so "12x" and " 1" give 0 while "-7" gives
    // -7. Fractions are cut toward zero, 2.9 to 2 and -2.9 to -2. 1e300 does not fit 64 bits and
    // gives 0, as do null and an array.
    for (const auto& [value, expected] : {Case {"1", 1}, Case {1.0, 1}, Case {true, 1}, Case {false, 0},
             Case {2.9, 2}, Case {-2.9, -2}, Case {"12x", 0}, Case {" 1", 0}, Case {nullptr, 0},
             Case {Json::array({1}), 0}, Case {1e300, 0}, Case {"-7", -7}}) {
        EXPECT_EQ(Notice::asInt(value), expected) << value.dump();
    }

    const Notice notice = Notice::fromJson(
        {{"id", "9"}, {"title", "标题"}, {"content", "<p>正文</p>"}, {"show", "1"}, {"tags", {"弹窗", 3}}});
    EXPECT_EQ(notice.title, "标题");
    EXPECT_EQ(notice.content, "<p>正文</p>");
    EXPECT_EQ(notice.imgUrl, std::nullopt);
    EXPECT_THAT(notice.tags, ElementsAre("弹窗", "3"));
    EXPECT_EQ(notice.show, 1);
    // A null img_url and missing keys are accepted and leave the defaults.
    const Notice bare = Notice::fromJson({{"img_url", nullptr}});
    EXPECT_TRUE(bare.tags.empty());
    EXPECT_EQ(bare.show, 0);
    EXPECT_EQ(bare.title, "");

    // Unlike the integers, the text fields and the tag list are not converted: a value of the
    // wrong type throws.
    for (const Json& wrong :
        {Json {{"title", 1}}, Json {{"content", {1}}}, Json {{"img_url", false}}, Json {{"tags", "弹窗"}}}) {
        EXPECT_THROW(Notice::fromJson(wrong), JsonReadError) << wrong.dump();
    }
}

} // namespace
} // namespace quenzit::test
