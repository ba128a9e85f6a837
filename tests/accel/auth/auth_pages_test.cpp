/*
 * Drives the login, registration and password recovery controllers through the account client
 * against the fake service. A test hands services() to a page, fills it with setField(), runs an
 * action, then compares the page's texts and flags with the requests the fake logged. Pages in one
 * test share auth_, siteConfig_ and timers_, so a configuration loaded by one is there for the
 * next. Network answers need the event loop, while countdowns and delays move only through
 * timers_.advance().
 */
#include "accel/auth/forgot_password_controller.h"
#include "accel/auth/login_controller.h"
#include "accel/auth/register_controller.h"
#include "accel/auth/site_config_service.h"
#include "common/system/url_launcher.h"

#include "api_fixture.h"

#include <gmock/gmock.h>

#include <chrono>

namespace quenzit::test {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;

class AuthPagesTest : public ApiFixture {
protected:
    // The page gets pointers to members of this fixture, so it must not outlive the test; the
    // pages here are locals of the test bodies.
    AuthServices services()
    {
        return {&userApi_, &siteConfig_, &timers_, &launcher_, "https://captcha.test"};
    }

    void scriptSiteConfig(const Json& data)
    {
        scriptJson("/guest/comm/config", 200, Json {{"status", "success"}, {"data", data}});
    }

    // A captcha that answers at once: cancelled, or with the tokens "t1", "t2", ...
    void answerCaptchas(AuthFormController& page, bool solve)
    {
        // There is no co_await inside, so the answer is ready as soon as the page asks. The token
        // number is the size of askedKeys_, which the pages of a test share: after one question on
        // one page, the next page gets "t2".
        page.setCaptchaAsk([this, solve](std::string siteKey) -> QCoro::Task<RecaptchaResult> {
            askedKeys_.push_back(siteKey);
            co_return solve ? RecaptchaResult::succeeded("t" + std::to_string(askedKeys_.size()))
                            : RecaptchaResult::cancelled();
        });
    }

    std::vector<Json> bodiesTo(const std::string& path) const
    {
        std::vector<Json> bodies;
        for (const auto& request : fake_.requestsTo(path))
            bodies.push_back(request.jsonBody());
        return bodies;
    }

    void fillRegistration(RegisterController& page, const QString& email)
    {
        page.setField("email", email);
        page.setField("password", "password1");
        page.setField("confirm", "password1");
        // The spaces around the code let the request show whether they were trimmed; "123456" is
        // what should arrive.
        page.setField("code", " 123456 ");
    }

    // Built on client_ from the base class, which is constructed before this member and destroyed
    // after it.
    SiteConfigService siteConfig_ {client_};
    RecordingUrlLauncher launcher_;
    std::vector<std::string> askedKeys_;
};

// The service's own refusal, unscripted: a wrong password for the demo account shows its words
// and keeps the user out; the right one signs in.
TEST_F(AuthPagesTest, AWrongPasswordIsRefusedByTheServiceAndTheRightOneSignsIn)
{
    LoginController page(services());
    int successes = 0;
    page.setLoginSuccess([&]() -> QCoro::Task<> {
        ++successes;
        co_return;
    });
    page.setField("email", QString::fromLatin1(account::kDemoEmail));
    page.setField("password", "quenzit-dem0");
    run(page.login());
    EXPECT_EQ(page.errorText(), QString::fromUtf8(account::kSignInRefusal));
    EXPECT_FALSE(auth_.isLoggedIn());
    EXPECT_EQ(successes, 0);
    EXPECT_FALSE(page.loading());

    page.setField("password", QString::fromLatin1(account::kDemoPassword));
    EXPECT_EQ(page.errorText(), "") << "the message goes with the next edit";
    run(page.login());
    EXPECT_EQ(page.errorText(), "");
    EXPECT_TRUE(auth_.isLoggedIn());
    EXPECT_EQ(successes, 1);
}

TEST_F(AuthPagesTest, SignInRefusalsAndFailuresShowInTheBanner)
{
    LoginController page(services());
    page.setField("email", "a@b.c");
    page.setField("password", "password1");

    scriptJson("/passport/auth/login", 422, Json {{"message", "邮箱或密码错误"}});
    run(page.login());
    EXPECT_EQ(page.errorText(), "邮箱或密码错误");
    EXPECT_FALSE(page.loading());

    // A failure body without message gets the fallback.
    scriptJson("/passport/auth/login", 200, Json {{"status", "fail"}});
    // HTTP 200 is not enough: a body whose status is "fail" counts as a refused login.
    run(page.login());
    EXPECT_EQ(page.errorText(), "登录失败，请重试");

    // No account module: the call cannot even start.
    LoginController orphan(AuthServices {});
    orphan.setField("email", "a@b.c");
    orphan.setField("password", "password1");
    run(orphan.login());
    // The prefix 登录出错 tells an error in making the call from a refusal by the service.
    EXPECT_EQ(orphan.errorText(), "登录出错: 账户服务未就绪");
}

TEST_F(AuthPagesTest, RegistrationWaitsForTheSiteConfigurationAndPicksTheSecondSuffix)
{
    scriptSiteConfig(Json {{"email_whitelist_suffix", Json::array({"gmail.com", "qq.com"})},
        {"is_invite_force", "1"}, {"is_email_verify", 1}});
    RegisterController page(services());
    EXPECT_TRUE(page.configLoading());
    run(page.loadSiteConfig());
    EXPECT_FALSE(page.configLoading());
    EXPECT_THAT(page.suffixes(), ElementsAre("gmail.com", "qq.com"));
    EXPECT_EQ(page.selectedSuffix(), "gmail.com");
    EXPECT_FALSE(page.inviteRequired()); // the text "1" is not the number 1

    page.setSelectedSuffix("qq.com");
    fillRegistration(page, " alice ");
    int successes = 0;
    page.setLoginSuccess([&]() -> QCoro::Task<> {
        ++successes;
        co_return;
    });
    run(page.registerAccount());
    EXPECT_TRUE(page.fieldErrors().isEmpty());
    EXPECT_EQ(successes, 1);
    ASSERT_EQ(bodiesTo("/passport/auth/register").size(), 1u);
    const Json body = bodiesTo("/passport/auth/register").front();
    EXPECT_EQ(body["email"], "alice@qq.com");
    EXPECT_EQ(body["email_code"], "123456");
    // The invite code is neither required nor filled in, so its key is absent rather than empty.
    EXPECT_FALSE(body.contains("invite_code"));
}

TEST_F(AuthPagesTest, RegistrationChecksOnlyWhatTheServiceAsks)
{
    scriptSiteConfig(Json {{"is_email_verify", 0}, {"is_invite_force", 1}});
    RegisterController page(services());
    run(page.loadSiteConfig());
    page.setField("email", "bob");
    page.setField("password", "short");
    page.setField("confirm", "other");
    // The checks report together instead of stopping at the first: "bob" has no @, "short" has
    // five of the eight characters needed, "other" differs from it, and the invite code is empty.
    run(page.registerAccount());
    // No code input is shown, so none is asked for.
    EXPECT_EQ(page.fieldErrors(),
        (QVariantMap {{"email", "请输入有效的邮箱地址"}, {"password", "密码至少8位"},
            {"confirm", "两次输入的密码不一致"}, {"invite", "请输入邀请码"}}));
    EXPECT_TRUE(fake_.requestsTo("/passport/auth/register").empty());

    // This fills in a code as well, yet the body below must not carry one, because the
    // configuration turns email verification off.
    fillRegistration(page, "bob@b.c");
    page.setField("invite", " INV ");
    std::vector<std::string> order;
    // The signal and the login hook append to one list, so their order can be checked: the page
    // asks to be closed before the hook runs.
    QObject::connect(&page, &AuthFormController::popRequested, [&] { order.push_back("pop"); });
    page.setLoginSuccess([&]() -> QCoro::Task<> {
        order.push_back("login success");
        co_return;
    });
    run(page.registerAccount());
    EXPECT_THAT(order, ElementsAre("pop", "login success"));
    const Json body = bodiesTo("/passport/auth/register").back();
    EXPECT_FALSE(body.contains("email_code"));
    EXPECT_EQ(body["invite_code"], "INV");
    EXPECT_EQ(body["password"], "password1");
    EXPECT_TRUE(auth_.isLoggedIn());
}

TEST_F(AuthPagesTest, CodeButtonCountsDownOnTheTimersAndStartsAgainAt60)
{
    RegisterController page(services());
    run(page.loadSiteConfig());
    EXPECT_EQ(page.codeButtonText(), "获取验证码");

    // Without "@" nothing is sent.
    page.setField("email", "nobody");
    run(page.requestCode());
    EXPECT_EQ(page.errorText(), "请输入有效的邮箱地址");
    EXPECT_TRUE(fake_.requestsTo("/passport/comm/sendEmailVerify").empty());

    page.setField("email", "a@b.c");
    EXPECT_EQ(page.errorText(), "");
    std::vector<QString> snacks;
    QObject::connect(
        &page, &AuthFormController::snackRequested, [&](const QString& text, int ms, const QString& kind) {
            snacks.push_back(text + " " + QString::number(ms) + " " + kind);
        });
    // The second round shows that a finished countdown leaves the button usable and that the next
    // one starts from 60 again.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        run(page.requestCode());
        EXPECT_FALSE(page.sending());
        // labels[n] is the button's text after n seconds: "60s" at 0, "1s" at 59 and the normal
        // text at 60, which makes 61 entries.
        std::vector<QString> labels {page.codeButtonText()};
        EXPECT_FALSE(page.codeButtonEnabled());
        // Taps while counting send nothing.
        run(page.requestCode());
        for (int second = 0; second < 60; ++second) {
            timers_.advance(1s);
            labels.push_back(page.codeButtonText());
        }
        EXPECT_EQ(labels.front(), "60s");
        EXPECT_EQ(labels[1], "59s");
        EXPECT_EQ(labels[59], "1s");
        EXPECT_EQ(labels.back(), "获取验证码");
        EXPECT_TRUE(page.codeButtonEnabled());
        timers_.advance(5s);
        EXPECT_EQ(page.countdown(), 0);
    }
    // One request per round: neither the taps during the countdown nor the address without @
    // reached the service.
    EXPECT_EQ(fake_.requestsTo("/passport/comm/sendEmailVerify").size(), 2u);
    EXPECT_THAT(snacks,
        ElementsAre("验证码已发送，如未收到请检查垃圾邮件 5000 success",
            "验证码已发送，如未收到请检查垃圾邮件 5000 success"));

    // The countdown stops with the page.
    {
        // The inner scope destroys this page while its countdown stands at 60; a timer left behind
        // would show in pendingCount().
        RegisterController gone(services());
        run(gone.loadSiteConfig());
        gone.setField("email", "a@b.c");
        run(gone.requestCode());
        EXPECT_EQ(gone.countdown(), 60);
    }
    EXPECT_EQ(timers_.pendingCount(), 0u);
}

TEST_F(AuthPagesTest, EveryCaptchaGuardedRequestAsksItsOwnAndCancellingSendsNothing)
{
    scriptSiteConfig(Json {{"is_recaptcha", 1}, {"recaptcha_site_key", "site-key"}});
    RegisterController page(services());
    run(page.loadSiteConfig());
    ASSERT_TRUE(page.captchaNeeded());
    fillRegistration(page, "a@b.c");

    answerCaptchas(page, false);
    run(page.requestCode());
    run(page.registerAccount());
    // Both actions did ask, so it was the cancelling, not a skipped captcha, that held the
    // requests back.
    EXPECT_EQ(askedKeys_.size(), 2u);
    EXPECT_TRUE(fake_.requestsTo("/passport/comm/sendEmailVerify").empty());
    EXPECT_TRUE(fake_.requestsTo("/passport/auth/register").empty());
    // Cancelling is not treated as an error: no message appears, and both busy flags are off so
    // the page can be used again.
    EXPECT_EQ(page.errorText(), "");
    EXPECT_FALSE(page.sending());
    EXPECT_FALSE(page.loading());

    // Token numbers come from the size of this list, so clearing it makes the next two "t1" and
    // "t2".
    askedKeys_.clear();
    answerCaptchas(page, true);
    run(page.requestCode());
    run(page.registerAccount());
    EXPECT_THAT(askedKeys_, ElementsAre("site-key", "site-key"));
    EXPECT_EQ(bodiesTo("/passport/comm/sendEmailVerify").at(0)["recaptcha_data"], "t1");
    // A second token shows that registration does not reuse the one spent on the code request.
    EXPECT_EQ(bodiesTo("/passport/auth/register").at(0)["recaptcha_data"], "t2");
}

TEST_F(AuthPagesTest, RecoveryReusesTheHeldConfigurationAndSendsTheRecoveryScene)
{
    scriptSiteConfig(Json {{"is_recaptcha", 1}, {"recaptcha_site_key", "k"}});
    RegisterController registration(services());
    run(registration.loadSiteConfig());
    registration.setField("email", "a@b.c");
    answerCaptchas(registration, true);
    run(registration.requestCode());

    ForgotPasswordController page(services());
    run(page.loadRecaptchaConfig());
    // The count is still one after the second page has loaded, so it used the configuration
    // siteConfig_ already held.
    EXPECT_EQ(fake_.requestsTo("/guest/comm/config").size(), 1u);
    EXPECT_TRUE(page.captchaNeeded());

    page.setField("email", "  no-at-sign ");
    run(page.requestCode());
    // Here the address error goes to the banner, not to the field errors, and the request count
    // stays at one.
    EXPECT_EQ(page.errorText(), "请输入有效的邮箱地址");
    EXPECT_TRUE(page.fieldErrors().isEmpty());
    EXPECT_EQ(fake_.requestsTo("/passport/comm/sendEmailVerify").size(), 1u);

    page.setField("email", " a@b.c ");
    answerCaptchas(page, true);
    run(page.requestCode());
    const auto bodies = bodiesTo("/passport/comm/sendEmailVerify");
    ASSERT_EQ(bodies.size(), 2u);
    EXPECT_FALSE(bodies[0].contains("scene"));
    EXPECT_EQ(bodies[1]["scene"], "forget_password");
    EXPECT_EQ(bodies[1]["email"], "a@b.c");
}

TEST_F(AuthPagesTest, RecoveryWithoutHeldConfigurationFetchesWithoutBlocking)
{
    account::RouteScript hold;
    // The fake keeps the answer back until release(), which gives the test a moment when the
    // request is out but unanswered.
    hold.hold = true;
    fake_.script("/guest/comm/config", hold);
    fake_.data().siteConfig["is_recaptcha"] = 1;
    fake_.data().siteConfig["recaptcha_site_key"] = "late";
    ForgotPasswordController page(services());
    page.start();
    ASSERT_TRUE(processEventsUntil([&] { return fake_.heldCount() == 1; }));
    // Until the answer the page asks no captcha.
    EXPECT_FALSE(page.captchaNeeded());
    fake_.release();
    ASSERT_TRUE(processEventsUntil([&] { return page.captchaNeeded(); }));
}

TEST_F(AuthPagesTest, ResetShowsTheSuccessFor2SecondsThenLeavesSignedOut)
{
    ForgotPasswordController page(services());
    run(page.loadRecaptchaConfig());
    run(page.resetPassword());
    EXPECT_EQ(page.fieldErrors(),
        (QVariantMap {{"email", "请输入邮箱"}, {"code", "请输入验证码"}, {"password", "请输入新密码"},
            {"confirm", "请确认新密码"}}));

    page.setField("email", " a@b.c ");
    page.setField("code", " 654321 ");
    // The password is sent with its spaces, while the email and the code are trimmed; the body
    // compared below shows both.
    page.setField("password", " new-pass ");
    page.setField("confirm", " new-pass ");
    int pops = 0;
    QObject::connect(&page, &AuthFormController::popRequested, [&] { ++pops; });
    // Not awaited, because after the success the page stays busy for two seconds of timers_ time,
    // which pass only through the advance() calls below.
    page.handleResetPassword();
    ASSERT_TRUE(processEventsUntil([&] { return !page.successText().isEmpty(); }));
    EXPECT_EQ(page.successText(), "密码重置成功，请使用新密码登录");
    EXPECT_TRUE(page.loading());
    page.handleResetPassword(); // ignored while the text shows
    // One millisecond short of two seconds, then exactly two, so the delay is pinned from both
    // sides.
    timers_.advance(1999ms);
    EXPECT_EQ(pops, 0);
    EXPECT_TRUE(page.loading());
    timers_.advance(1ms);
    EXPECT_EQ(pops, 1);
    EXPECT_FALSE(page.loading());
    EXPECT_FALSE(auth_.isLoggedIn());
    ASSERT_EQ(fake_.requestsTo("/passport/auth/forget").size(), 1u);
    EXPECT_EQ(fake_.requestsTo("/passport/auth/forget")[0].jsonBody(),
        (Json {{"email", "a@b.c"}, {"password", " new-pass "}, {"email_code", "654321"}}));

    scriptJson("/passport/auth/forget", 400, Json {{"message", "验证码错误"}});
    // The fields still hold the values entered above, so the form passes its own checks and the
    // service's refusal is what shows.
    run(page.resetPassword());
    EXPECT_EQ(page.errorText(), "验证码错误");
    EXPECT_EQ(page.successText(), "");
}

} // namespace
} // namespace quenzit::test
