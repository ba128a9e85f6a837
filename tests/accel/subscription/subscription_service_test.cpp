// The account's subscription as a profile: the race of the addresses, the import and update of the
// account's own profile, the kernel's verdict and the report, against the fake account service.
#include "accel/subscription/subscription_service.h"
#include "common/http/qt_http_client.h"

#include "api_fixture.h"

#include <gmock/gmock.h>

#include <algorithm>

namespace quenzit::test {
namespace {

const char* kYaml = "proxies:\n  - {name: HK, type: ss, server: hk.test, port: 443}\n";

// The shell as the import sees it: downloads go to the fake service, the kernel's verdict and the
// profile list are the test's.
class RecordingSubscriptionShell final : public SubscriptionShell {
public:
    QCoro::Task<HttpResponse> download(QString url) override { return http.getBytes(QUrl(url)); }
    QCoro::Task<std::string> validate(std::string) override
    {
        ++validations;
        // What the kernel facade gives when the kernel never answers.
        co_return noReply ? std::string("the kernel did not answer the validation request") : verdict;
    }
    QCoro::Task<Profile> saveFile(Profile profile, QByteArray bytes) override
    {
        if (!verdict.empty() || noReply)
            throw std::runtime_error("rejected");
        saved[profile.id] = bytes;
        profile.lastUpdateDate = QDateTime::fromSecsSinceEpoch(1);
        co_return profile;
    }
    std::vector<Profile> profiles() override { return list; }
    std::optional<std::int64_t> currentProfileId() override { return current; }
    void putProfile(const Profile& profile) override
    {
        store(profile);
        if (!current)
            current = profile.id;
    }
    void setProfileAndAutoApply(const Profile& profile) override { store(profile); }
    QCoro::Task<> updateProfile(Profile profile) override
    {
        ownUpdates.push_back(profile.id);
        co_return;
    }
    void applyProfileDebounce(bool silence) override { applies.push_back(silence); }

    void store(const Profile& profile)
    {
        const auto found
            = std::find_if(list.begin(), list.end(), [&](const Profile& p) { return p.id == profile.id; });
        if (found != list.end())
            *found = profile;
        else
            list.insert(list.begin(), profile);
    }

    QtHttpClient http {QtHttpClient::UserAgentSource([] { return QString("test"); })};
    std::string verdict;
    bool noReply = false;
    int validations = 0;
    std::vector<Profile> list;
    std::optional<std::int64_t> current;
    std::map<std::int64_t, QByteArray> saved;
    std::vector<std::int64_t> ownUpdates;
    std::vector<bool> applies;
};

Profile userProfile(std::int64_t id, std::string label, std::string url)
{
    Profile p = Profile::normal(std::move(label), std::move(url));
    p.id = id;
    return p;
}

class SubscriptionServiceTest : public ApiFixture {
protected:
    // The service answers with these addresses; each route of the fake may then be scripted.
    void subscribe(std::vector<std::string> routes, std::optional<std::string> single = std::nullopt)
    {
        Json list = Json::array();
        for (const std::string& route : routes)
            list.push_back(base_ + route);
        Json data {{"subscribe_list", list}};
        data["subscribe_url"] = single ? Json(base_ + *single) : Json(nullptr);
        scriptJson("/user/getSubscribe", 200, {{"status", "success"}, {"data", data}});
    }
    void content(const std::string& route, std::string body, bool hold = false,
        std::vector<std::pair<std::string, std::string>> headers = {})
    {
        account::RouteScript script;
        script.status = 200;
        script.body = std::move(body);
        script.headers = std::move(headers);
        script.hold = hold;
        fake_.script(route, std::move(script));
    }
    std::size_t reports() const { return fake_.requestsTo("/user/reportClient").size(); }

    RecordingSubscriptionShell shell_;
    SubscriptionService service_ {client_, shell_, store_, diagnostics_, clock_};
};

TEST_F(SubscriptionServiceTest, OnlyADownloadWithContentWinsTheRace)
{
    subscribe({"/r/empty", "/r/slow", "/r/broken"});
    content("/r/empty", "");
    content("/r/slow", kYaml, true);
    fake_.script("/r/broken", failingRoute(500, "no"));
    auto racing = service_.fetchFastestSubscribeUrl();
    ASSERT_TRUE(processEventsUntil([&] { return fake_.heldCount() == 1 && anyLineHas("race empty body"); }));
    fake_.release("/r/slow");
    const auto result = run(std::move(racing));
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->subscribeUrl, base_ + "/r/slow");
    EXPECT_EQ(result->response.body, QByteArray(kYaml));
    EXPECT_TRUE(anyLineHas("race selected url=" + base_ + "***"));
}

TEST_F(SubscriptionServiceTest, AddressesThatGiveNothing)
{
    struct Case {
        const char* name;
        std::vector<std::string> list;
        std::optional<std::string> single;
        std::string line;
    };
    const std::vector<Case> cases {
        {"all fail", {"/r/a", "/r/b"}, std::nullopt, "ERROR Subscribe: all race urls failed count=2"},
        {"neither", {}, std::nullopt, "WARNING Subscribe: no available subscribe url"},
        {"single fails", {}, "/r/a", "single url failed url=" + base_ + "***"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        diagnostics_.lines.clear();
        fake_.clearScripts();
        subscribe(c.list, c.single);
        fake_.script("/r/a", failingRoute(503, ""));
        fake_.script("/r/b", failingRoute(404, ""));
        EXPECT_FALSE(run(service_.fetchFastestSubscribeUrl()).has_value());
        EXPECT_TRUE(anyLineHas(c.line));
    }
}

TEST_F(SubscriptionServiceTest, ImportsOnceThenUpdatesOnlyTheAccountsProfile)
{
    const Profile local = userProfile(1, "Mine", "");
    const Profile users = userProfile(2, "Work", "https://elsewhere.test/sub/abc");
    shell_.list = {local, users};
    subscribe({}, "/sub/single");
    content("/sub/single", kYaml);

    ASSERT_TRUE(run(service_.autoImportSubscription()));
    ASSERT_EQ(shell_.list.size(), 3u);
    const Profile imported = shell_.list.front();
    // Without a file name or quota headers: the fixed label and zero quotas.
    EXPECT_EQ(imported.label, SubscriptionService::kDefaultLabel);
    EXPECT_EQ(imported.subscriptionInfo, SubscriptionInfo::formHString(std::nullopt));
    EXPECT_EQ(imported.url, base_ + "/sub/single");
    EXPECT_EQ(reports(), 1u);

    // The forced refresh and the next import land on the same profile, the user's stay as they were.
    content("/sub/single", kYaml, false, {{"subscription-userinfo", "upload=1; download=2; total=30"}});
    ASSERT_TRUE(run(service_.forceRefreshAndReplaceSubscription()));
    ASSERT_TRUE(run(service_.autoImportSubscription()));
    ASSERT_EQ(shell_.list.size(), 3u);
    EXPECT_EQ(shell_.list[0].id, imported.id);
    EXPECT_EQ(shell_.list[0].subscriptionInfo->total, 30);
    EXPECT_EQ(shell_.list[1], local);
    EXPECT_EQ(shell_.list[2], users);
    EXPECT_EQ(shell_.saved.count(local.id) + shell_.saved.count(users.id), 0u);
    EXPECT_EQ(reports(), 3u);
    // The subscription's path never reaches a log line whole.
    EXPECT_FALSE(anyLineHas("/sub/single"));
}

TEST_F(SubscriptionServiceTest, RejectedOrUnansweredContentStoresNothing)
{
    for (const bool noReply : {false, true}) {
        SCOPED_TRACE(noReply);
        shell_.list.clear();
        shell_.verdict = noReply ? "" : "proxies: bad";
        shell_.noReply = noReply;
        subscribe({}, "/sub/single");
        content("/sub/single", kYaml);
        EXPECT_FALSE(run(service_.autoImportSubscription()));
        EXPECT_FALSE(run(service_.forceRefreshAndReplaceSubscription()));
        EXPECT_TRUE(shell_.list.empty());
        EXPECT_TRUE(shell_.saved.empty());
        EXPECT_EQ(reports(), 0u);
    }
    EXPECT_TRUE(anyLineHas("WARNING ConfigImport: validate failed message=proxies: bad"));
}

TEST_F(SubscriptionServiceTest, ASecondImportWaitsItsTurnAndTheFlagClears)
{
    subscribe({}, "/sub/single");
    content("/sub/single", kYaml, true);
    auto first = service_.autoImportSubscription();
    ASSERT_TRUE(processEventsUntil([&] { return fake_.heldCount() == 1; }));
    EXPECT_TRUE(service_.isImporting());
    EXPECT_FALSE(run(service_.autoImportSubscription()));
    EXPECT_TRUE(anyLineHas("INFO ConfigImport: auto import skipped importing=true"));
    fake_.release();
    EXPECT_TRUE(run(std::move(first)));
    EXPECT_FALSE(service_.isImporting());

    // A reply whose data is no object ends in the exception line, and the flag is clear again.
    scriptJson("/user/getSubscribe", 200, {{"status", "success"}, {"data", {{"subscribe_url", 5}}}});
    EXPECT_FALSE(run(service_.autoImportSubscription()));
    EXPECT_TRUE(anyLineHas("ERROR Subscribe: fetch fastest url exception error="));
    EXPECT_FALSE(service_.isImporting());
}

TEST_F(SubscriptionServiceTest, ABlankLabelFallsBackToTheId)
{
    Profile account = userProfile(77, "  ", "");
    shell_.list = {account};
    store_.setInt(SubscriptionService::kProfileIdKey, 77);
    subscribe({}, "/sub/single");
    content("/sub/single", kYaml, false, {{"content-disposition", "attachment"}});
    ASSERT_TRUE(run(service_.autoImportSubscription()));
    ASSERT_EQ(shell_.list.size(), 1u);
    EXPECT_EQ(shell_.list[0].label, "77");
    EXPECT_EQ(shell_.list[0].url, base_ + "/sub/single");
}

TEST_F(SubscriptionServiceTest, TheListRefreshesTheAccountsProfileFromTheAccountOnly)
{
    shell_.list
        = {userProfile(5, "Acct", "https://old.test/x"), userProfile(6, "Mine", "https://mine.test/y")};
    shell_.current = 5;
    store_.setInt(SubscriptionService::kProfileIdKey, 5);
    subscribe({}, "/sub/single");
    content("/sub/single", kYaml);

    run(service_.updateProfileWithLatestUrl(shell_.list[1]));
    EXPECT_EQ(shell_.ownUpdates, std::vector<std::int64_t> {6});

    run(service_.updateProfileWithLatestUrl(shell_.list[0]));
    EXPECT_EQ(shell_.list[0].url, base_ + "/sub/single");
    EXPECT_EQ(shell_.saved.count(5), 1u);
    EXPECT_EQ(shell_.applies, std::vector<bool> {true});

    fake_.script("/sub/single", failingRoute(500, ""));
    EXPECT_THROW(
        {
            try {
                run(service_.updateProfileWithLatestUrl(shell_.list[0]));
            } catch (const std::exception& e) {
                EXPECT_STREQ(e.what(), SubscriptionService::kNoSubscriptionText);
                throw;
            }
        },
        std::exception);
}

TEST(SubscriptionAddress, KeepsSchemeAndHostAndMasksTheRest)
{
    EXPECT_EQ(SubscriptionService::maskAddress("https://sub.test/api/v1/client/subscribe?token=SECRET123456"),
        "https://sub.test/api***3456");
    EXPECT_EQ(SubscriptionService::maskAddress("https://sub.test"), "https://sub.test");
    // Credentials before the host are never shown, not even in part.
    EXPECT_EQ(
        SubscriptionService::maskAddress("http://user:password@sub.test:8080/x"), "http://sub.test:8080***");
}

} // namespace
} // namespace quenzit::test
