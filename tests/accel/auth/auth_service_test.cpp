/*
 * Drives an AuthService over an in-memory store and a marking protector, and judges outcomes from
 * two sides: what the live service holds in memory, and what a second service loads from the same
 * store. The two sides may differ, because memory takes the new login even when the store or the
 * protector fails. Services made by the fixture add their debug lines to one shared list, so an
 * empty list shows that no failure was reported, and its length counts the reports so far.
 */
#include "accel/auth/auth_service.h"
#include "common/preferences/memory_preferences_store.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace quenzit {
namespace {

using ::testing::ElementsAre;
using ::testing::StartsWith;

class AuthServiceTest : public ::testing::Test {
protected:
    // A service over the shared store, as a fresh start of the app would make it.
    std::unique_ptr<AuthService> restart()
    {
        // Store and protector are shared with auth_, but no memory is, so whatever the new service
        // knows has come through the store.
        auto service = std::make_unique<AuthService>(
            store_, protector_, [this](std::string_view line) { debug_.emplace_back(line); });
        service->loadAuthFromLocal();
        return service;
    }

    // An absent key gives nullopt, which the tests tell apart from a stored empty text.
    std::optional<std::string> stored(std::string_view key) const { return store_.getString(key); }

    MemoryPreferencesStore store_;
    MarkingDataProtector protector_;
    std::vector<std::string> debug_;
    // Declared last, so the store, protector and line list exist before the service is built and
    // are destroyed after it.
    AuthService auth_ {store_, protector_, [this](std::string_view line) { debug_.emplace_back(line); }};
};

TEST_F(AuthServiceTest, LoginOutlivesTheProcessProtected)
{
    auth_.saveAuth("Bearer abc", "tok");
    EXPECT_TRUE(auth_.isLoggedIn());
    // Nothing rests in the store as plain text.
    EXPECT_THAT(*stored("auth_data"), StartsWith(std::string(MarkingDataProtector::kMarker)));
    // The marker alone would not prove protection: the plain login could still follow it.
    EXPECT_EQ(stored("auth_data")->find("Bearer abc"), std::string::npos);

    const auto later = restart();
    EXPECT_TRUE(later->isLoggedIn());
    EXPECT_EQ(later->authData(), "Bearer abc");
    EXPECT_EQ(later->token(), "tok");
    EXPECT_TRUE(debug_.empty());
}

TEST_F(AuthServiceTest, AValueSetToNoneLeavesTheStore)
{
    auth_.saveAuth("Bearer abc", "tok");
    // Signed out in memory: a later start must not sign in with the older login either.
    auth_.saveAuth(std::nullopt, "tok2");
    // The token is still set here, so being logged in depends on the auth data alone.
    EXPECT_FALSE(auth_.isLoggedIn());
    EXPECT_EQ(stored("auth_data"), std::nullopt);
    const auto later = restart();
    EXPECT_FALSE(later->isLoggedIn());
    EXPECT_EQ(later->token(), "tok2");
}

TEST_F(AuthServiceTest, LogoutRemovesTheLoginAndTheUserInfo)
{
    // With nothing saved, logging out is no failure: it reports nothing and leaves the store an
    // empty object.
    auth_.logout();
    EXPECT_TRUE(debug_.empty());
    EXPECT_EQ(store_.values(), Json::object());

    auth_.saveAuth("Bearer abc", "tok");
    store_.setString("user_info", "{}");
    store_.setString("config", "kept");
    auth_.logout();
    EXPECT_FALSE(auth_.isLoggedIn());
    EXPECT_EQ(auth_.token(), std::nullopt);
    // The unrelated key survives, so logout removes its own keys by name and does not clear the
    // store.
    EXPECT_EQ(store_.values(), (Json {{"config", "kept"}}));
    EXPECT_FALSE(restart()->isLoggedIn());
}

TEST_F(AuthServiceTest, OnlyEmptyAuthDataCountsAsSignedOut)
{
    // Blanks are not trimmed: three spaces still count as a login, while the empty text below does
    // not, even with a token beside it.
    auth_.saveAuth("   ", std::nullopt);
    EXPECT_TRUE(auth_.isLoggedIn());
    auth_.saveAuth("", "tok");
    EXPECT_FALSE(auth_.isLoggedIn());
}

TEST_F(AuthServiceTest, PlainStoredValuesAreReadAndUnreadableOnesAreMissing)
{
    store_.setString("auth_data", "Bearer written-by-hand");
    // The marker promises a protected value, but what follows cannot be decoded, so this key reads
    // as missing while the plain one beside it still loads.
    store_.setString("auth_token", std::string(MarkingDataProtector::kMarker) + "!!not base64!!");
    const auto service = restart();
    EXPECT_EQ(service->authData(), "Bearer written-by-hand");
    EXPECT_EQ(service->token(), std::nullopt);

    // Saving still works from here on; just the reading back fails, so the restarted service finds
    // no login and reports no error.
    protector_.setFailUnprotect(true);
    auth_.saveAuth("Bearer abc", "tok");
    EXPECT_FALSE(restart()->isLoggedIn());
    EXPECT_TRUE(debug_.empty());
}

TEST_F(AuthServiceTest, StoreFailuresAreReportedNotRaised)
{
    auth_.saveAuth("Bearer old", "old");
    store_.setRefuseWrites(true);
    EXPECT_NO_THROW(auth_.saveAuth("Bearer new", "new"));
    // Memory follows the call, whatever the store did.
    EXPECT_EQ(auth_.authData(), "Bearer new");
    // One save of two values gives one report, not one for each value.
    ASSERT_EQ(debug_.size(), 1u);
    EXPECT_THAT(debug_[0], StartsWith("[AuthService] 保存认证信息失败: "));

    EXPECT_NO_THROW(auth_.logout());
    EXPECT_FALSE(auth_.isLoggedIn());
    ASSERT_EQ(debug_.size(), 2u);
    EXPECT_THAT(debug_[1], StartsWith("[AuthService] 清除认证信息失败: "));

    // A login that cannot be protected is not kept, and the older one goes with it.
    store_.setRefuseWrites(false);
    // The store still holds "Bearer old", since the later save and the logout were both refused.
    // Keeping it now would sign a later start in with an outdated login.
    protector_.setFailProtect(true);
    auth_.saveAuth("Bearer newest", "newest");
    EXPECT_EQ(auth_.authData(), "Bearer newest");
    ASSERT_EQ(debug_.size(), 3u);
    EXPECT_THAT(debug_[2], StartsWith("[AuthService] 保存认证信息失败: protection refused"));
    EXPECT_EQ(stored("auth_data"), std::nullopt);
    EXPECT_FALSE(restart()->isLoggedIn());
}

// A store whose disk has gone away: every call raises.
class BrokenStore final : public PreferencesStore {
public:
    // Reads raise as well, unlike with refused writes, so the load path gets its failure too.
    std::optional<std::string> getString(std::string_view) const override
    {
        throw std::runtime_error("disk gone");
    }
    std::optional<std::int64_t> getInt(std::string_view) const override
    {
        throw std::runtime_error("disk gone");
    }
    bool setString(std::string_view, std::string_view) override { throw std::runtime_error("disk gone"); }
    bool setInt(std::string_view, std::int64_t) override { throw std::runtime_error("disk gone"); }
    bool remove(std::string_view) override { throw std::runtime_error("disk gone"); }
    bool clear() override { throw std::runtime_error("disk gone"); }
};

TEST_F(AuthServiceTest, ARaisingStoreLeavesTheHeldLogin)
{
    BrokenStore broken;
    AuthService auth(broken, protector_, [this](std::string_view line) { debug_.emplace_back(line); });
    EXPECT_NO_THROW(auth.saveAuth("Bearer held", "t"));
    EXPECT_NO_THROW(auth.loadAuthFromLocal());
    // A failed load does not wipe memory: the login saved before it is still there.
    EXPECT_EQ(auth.authData(), "Bearer held");
    EXPECT_NO_THROW(auth.logout());
    EXPECT_THAT(debug_,
        ElementsAre("[AuthService] 保存认证信息失败: disk gone", "[AuthService] 加载认证信息失败: disk gone",
            "[AuthService] 清除认证信息失败: disk gone"));
}

} // namespace
} // namespace quenzit
