#include "accel/auth/site_config_service.h"

#include "api_fixture.h"

#include <gmock/gmock.h>

namespace quenzit::test {
namespace {

class SiteConfigTest : public ApiFixture {
protected:
    bool fetchWith(const Json& data)
    {
        scriptJson("/guest/comm/config", 200, Json {{"status", "success"}, {"data", data}});
        return run(service_.fetchConfig());
    }

    SiteConfigService service_ {client_};
};

TEST_F(SiteConfigTest, DefaultsWithoutConfigurationOrKeys)
{
    EXPECT_FALSE(service_.hasConfig());
    EXPECT_TRUE(service_.isEmailVerify());
    EXPECT_FALSE(service_.isInviteForce());
    EXPECT_TRUE(service_.emailWhitelist().empty());
    EXPECT_FALSE(service_.needRecaptcha());

    // A configuration without "is_email_verify" still asks for a code.
    ASSERT_TRUE(fetchWith(Json::object()));
    EXPECT_TRUE(service_.isEmailVerify());
    EXPECT_EQ(lastRequest().method, "GET");
    EXPECT_EQ(lastRequest().path, "/guest/comm/config");
}

TEST_F(SiteConfigTest, OnlyTheNumberOneSwitchesAFlagOn)
{
    struct Case {
        Json value;
        bool on;
    };
    for (const auto& [value, on] : std::vector<Case> {
             {1, true}, {1.0, true}, {"1", false}, {true, false}, {0, false}, {2, false}, {nullptr, false}}) {
        SCOPED_TRACE(value.dump());
        ASSERT_TRUE(fetchWith(Json {{"is_invite_force", value}, {"is_recaptcha", value},
            {"recaptcha_site_key", "key"}, {"is_email_verify", value}}));
        EXPECT_EQ(service_.isInviteForce(), on);
        EXPECT_EQ(service_.isRecaptcha(), on);
        EXPECT_EQ(service_.needRecaptcha(), on);
        EXPECT_EQ(service_.isEmailVerify(), on);
    }
}

TEST_F(SiteConfigTest, SuffixesSiteKeyAndFailuresKeepTheHeldOne)
{
    ASSERT_TRUE(fetchWith(Json {{"email_whitelist_suffix", Json::array({"gmail.com", 163})},
        {"is_recaptcha", 1}, {"recaptcha_site_key", 42}}));
    EXPECT_THAT(service_.emailWhitelist(), ::testing::ElementsAre("gmail.com", "163"));
    // A key that is no text is no key: no captcha can be asked with it.
    EXPECT_EQ(service_.recaptchaSiteKey(), "");
    EXPECT_FALSE(service_.needRecaptcha());

    // A refusal, a non-object answer and a dropped connection each keep what is held.
    scriptJson("/guest/comm/config", 500, Json {{"message", "boom"}});
    EXPECT_FALSE(run(service_.fetchConfig()));
    EXPECT_FALSE(fetchWith(Json::array({1})));
    account::RouteScript drop;
    drop.drop = true;
    fake_.script("/guest/comm/config", drop);
    EXPECT_FALSE(run(service_.fetchConfig()));
    EXPECT_THAT(service_.emailWhitelist(), ::testing::ElementsAre("gmail.com", "163"));

    // Without a service address nothing is sent and nothing is thrown.
    base_.clear();
    EXPECT_FALSE(run(service_.fetchConfig()));
    EXPECT_TRUE(service_.hasConfig());
}

} // namespace
} // namespace quenzit::test
