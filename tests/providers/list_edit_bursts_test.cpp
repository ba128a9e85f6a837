// Edits of a database-backed list that come faster than the database answers: each is stored as
// it was made, read back through a connection of its own as a restarted client would read it.
#include "lists_fixture.h"

#include "database/profiles_dao.h"
#include "database/proxy_groups_dao.h"
#include "database/sqlite_connection.h"
#include "providers/profiles_holders.h"
#include "providers/proxy_groups_holders.h"
#include "providers/rules_holders.h"

#include <QElapsedTimer>

#include <algorithm>
#include <chrono>
#include <future>

namespace quenzit::test {
namespace {

// The pauses between two edits: none (one turn of the event loop), then quicker and slower than
// the database answers.
constexpr int kGapsMs[] = {0, 1, 10, 50};
constexpr int kRounds = 5;

struct Stored {
    std::vector<std::int64_t> ids;
    std::vector<std::string> keys;
};

class ListEditBurstsTest : public ListsTest {
protected:
    // Lets the event loop run for `ms` between two edits, so the answers that come meanwhile
    // reach the holder as they would between a user's edits. No pause at all for 0.
    void pause(int ms)
    {
        if (ms == 0) {
            return;
        }
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            loop.run();
        }
    }

    // What a fresh connection to the file reads: the rows of a list in key order.
    Stored stored(const std::string& select, std::vector<db::SqlValue> params)
    {
        db::SqliteConnection fresh(dir.filePath("database.sqlite").toStdString());
        Stored result;
        for (const auto& row : fresh.query({select, std::move(params)})) {
            result.ids.push_back(row.integer(0));
            result.keys.push_back(row.optionalText(1).value_or(""));
        }
        return result;
    }
    Stored storedCustomRules(std::int64_t profileId)
    {
        return stored("SELECT rule_id, \"order\" FROM profile_rule_mapping WHERE profile_id = ? AND scene = "
                      "'custom' ORDER BY \"order\", rule_id",
            {profileId});
    }

    std::vector<Rule> customRules(std::int64_t profileId)
    {
        return carriedList(read(profileCustomRulesProvider(profileId)));
    }
    // Holds the worker (statements queue behind it) until `release` is set or given up.
    QCoro::Task<int> holdTheWorker(std::promise<void>& release)
    {
        std::function<int(db::SqliteConnection&)> wait
            = [done = release.get_future().share()](db::SqliteConnection&) {
                  done.wait_for(std::chrono::seconds(10));
                  return 0;
              };
        return database->run<int>(std::move(wait));
    }

    Subscription listenToCustomRules(std::int64_t profileId)
    {
        auto subscription
            = container->listen(profileCustomRulesProvider(profileId), [](const auto*, const auto&) {});
        EXPECT_TRUE(waitUntil([&] { return read(profileCustomRulesProvider(profileId)).hasValue(); }));
        return subscription;
    }
};

Rule burstRule(std::int64_t id)
{
    return Rule::parse("DOMAIN,r" + std::to_string(id) + ".test,DIRECT", id);
}

std::vector<std::int64_t> idsOf(const std::vector<Rule>& rules)
{
    std::vector<std::int64_t> ids;
    for (const Rule& each : rules) {
        ids.push_back(each.id);
    }
    return ids;
}

// Keys strictly ascending are also all distinct.
bool ascending(const std::vector<std::string>& keys)
{
    return std::adjacent_find(keys.begin(), keys.end(), std::greater_equal<>()) == keys.end();
}

TEST_F(ListEditBurstsTest, RulesAddedInABurstAreStoredNewestFirstWithDistinctKeys)
{
    std::int64_t profileId = 100;
    for (const int gap : kGapsMs) {
        for (int round = 0; round < kRounds; ++round) {
            SCOPED_TRACE("gap " + std::to_string(gap) + " ms, round " + std::to_string(round));
            ++profileId;
            auto subscription = listenToCustomRules(profileId);
            std::vector<std::int64_t> made;
            for (int i = 0; i < 20; ++i) {
                const std::int64_t id = profileId * 100 + i;
                notifier(profileCustomRulesProvider(profileId))->put(burstRule(id));
                made.insert(made.begin(), id);
                pause(gap);
            }
            EXPECT_EQ(idsOf(customRules(profileId)), made) << "shown as made";
            settle();
            const Stored back = storedCustomRules(profileId);
            EXPECT_EQ(back.ids, made) << "stored in the order made";
            EXPECT_TRUE(ascending(back.keys)) << "20 distinct keys in order";
            EXPECT_EQ(idsOf(customRules(profileId)), made) << "the store's answer shows the same";
        }
    }
    EXPECT_TRUE(uncaught.empty());
}

TEST_F(ListEditBurstsTest, MovesInABurstAreStoredAsMade)
{
    std::int64_t profileId = 200;
    for (const int gap : kGapsMs) {
        for (int round = 0; round < kRounds; ++round) {
            SCOPED_TRACE("gap " + std::to_string(gap) + " ms, round " + std::to_string(round));
            ++profileId;
            auto subscription = listenToCustomRules(profileId);
            std::vector<Rule> seeded;
            for (int i = 0; i < 13; ++i) {
                seeded.push_back(burstRule(profileId * 100 + i));
            }
            testkit::awaitTask(database->setProfileCustomData(profileId, {}, seeded));
            ASSERT_TRUE(waitUntil([&] { return customRules(profileId).size() == seeded.size(); }));
            std::vector<std::int64_t> model = idsOf(seeded);
            const auto move = [&](std::size_t from, std::size_t to) {
                notifier(profileCustomRulesProvider(profileId))->order(from, to);
                const std::int64_t id = model[from];
                model.erase(model.begin() + static_cast<std::ptrdiff_t>(from));
                model.insert(model.begin() + static_cast<std::ptrdiff_t>(movedIndex(from, to)), id);
                pause(gap);
            };
            // Twelve times the last row to the top, then the top row (moved just before) to the
            // end and back: one entry moved again before its first move is stored.
            for (int i = 0; i < 12; ++i) {
                move(model.size() - 1, 0);
            }
            move(0, model.size());
            move(model.size() - 1, 0);
            const std::vector<Rule> shown = customRules(profileId);
            EXPECT_EQ(idsOf(shown), model) << "shown as made";
            std::vector<std::string> shownKeys;
            for (const Rule& each : shown) {
                shownKeys.push_back(each.order.value_or(""));
            }
            EXPECT_TRUE(ascending(shownKeys)) << "a moved row carries its new key at once";
            settle();
            const Stored back = storedCustomRules(profileId);
            EXPECT_EQ(back.ids, model) << "stored in the order made";
            EXPECT_TRUE(ascending(back.keys));
            EXPECT_EQ(back.keys, shownKeys) << "the keys shown are the keys stored";
            EXPECT_EQ(idsOf(customRules(profileId)), model);
        }
    }
    EXPECT_TRUE(uncaught.empty());
}

TEST_F(ListEditBurstsTest, ANameTakenByAGroupNotYetStoredIsRefused)
{
    std::int64_t profileId = 300;
    const auto group = [](std::int64_t id, std::string name) {
        ProxyGroup g;
        g.id = id;
        g.name = std::move(name);
        return g;
    };
    const auto storedNames = [&](std::int64_t profile) {
        db::SqliteConnection fresh(dir.filePath("database.sqlite").toStdString());
        std::vector<std::string> names;
        for (const auto& row : fresh.query(
                 {"SELECT name FROM proxy_groups WHERE profile_id = ? ORDER BY \"order\"", {profile}})) {
            names.push_back(row.text(0));
        }
        return names;
    };
    for (const int gap : kGapsMs) {
        for (int round = 0; round < kRounds; ++round) {
            SCOPED_TRACE("gap " + std::to_string(gap) + " ms, round " + std::to_string(round));
            ++profileId;
            auto subscription
                = container->listen(proxyGroupsProvider(profileId), [](const auto*, const auto&) {});
            ASSERT_TRUE(waitUntil([&] { return read(proxyGroupsProvider(profileId)).hasValue(); }));
            auto groups = notifier(proxyGroupsProvider(profileId));
            EXPECT_TRUE(groups->put(group(profileId * 10 + 1, "X")));
            pause(gap);
            EXPECT_TRUE(groups->put(group(profileId * 10 + 2, "Same")));
            pause(gap);
            EXPECT_FALSE(groups->put(group(profileId * 10 + 3, "Same"))) << "the name is taken";
            settle();
            EXPECT_EQ(storedNames(profileId), (std::vector<std::string> {"X", "Same"}));
            EXPECT_EQ(carriedList(read(proxyGroupsProvider(profileId))).size(), 2u);
        }
    }

    // A file that already holds two groups of one name opens with both shown; a third is refused.
    ++profileId;
    testkit::awaitTask(database->proxyGroupsDao().put(profileId, group(1, "Twice")));
    testkit::awaitTask(database->proxyGroupsDao().put(profileId, group(2, "Twice")));
    auto subscription = container->listen(proxyGroupsProvider(profileId), [](const auto*, const auto&) {});
    ASSERT_TRUE(waitUntil([&] { return carriedList(read(proxyGroupsProvider(profileId))).size() == 2; }));
    EXPECT_FALSE(notifier(proxyGroupsProvider(profileId))->put(group(3, "Twice")));
    EXPECT_TRUE(uncaught.empty());
}

// The race made certain: the worker is held after the first write, so its answer has come back
// while the second write is still out when the third edit is made.
TEST_F(ListEditBurstsTest, AnAnswerThatComesBetweenTwoEditsDoesNotUndoTheLaterOne)
{
    constexpr std::int64_t kProfile = 400;
    ProxyGroup x;
    x.id = 1;
    x.name = "X";
    ProxyGroup same = x;
    same.id = 2;
    same.name = "Same";
    ProxyGroup again = same;
    again.id = 3;

    auto groupsSubscription
        = container->listen(proxyGroupsProvider(kProfile), [](const auto*, const auto&) {});
    auto rulesSubscription = listenToCustomRules(kProfile);
    auto groupCount = container->listen(proxyGroupsCountProvider(kProfile), [](const auto*, const auto&) {});
    auto ruleCount = container->listen(customRulesCountProvider(kProfile), [](const auto*, const auto&) {});
    const auto count = [&](const auto& provider, std::int64_t expected) {
        const auto state = read(provider);
        return state.valueOrNull() && *state.valueOrNull() == expected;
    };
    ASSERT_TRUE(waitUntil([&] {
        return read(proxyGroupsProvider(kProfile)).hasValue() && count(proxyGroupsCountProvider(kProfile), 0)
            && count(customRulesCountProvider(kProfile), 0);
    }));

    auto groups = notifier(proxyGroupsProvider(kProfile));
    auto rules = notifier(profileCustomRulesProvider(kProfile));
    EXPECT_TRUE(groups->put(x));
    rules->put(burstRule(1));
    std::promise<void> release;
    auto held = holdTheWorker(release);
    EXPECT_TRUE(groups->put(same));
    rules->put(burstRule(2));
    // The answers to the first writes have come (the counts read alongside them say so); the
    // second writes wait behind the held worker.
    ASSERT_TRUE(waitUntil([&] {
        return count(proxyGroupsCountProvider(kProfile), 1) && count(customRulesCountProvider(kProfile), 1);
    }));
    EXPECT_FALSE(groups->put(again)) << "the name is taken by the group being written";
    rules->put(burstRule(3));
    EXPECT_EQ(idsOf(customRules(kProfile)), (std::vector<std::int64_t> {3, 2, 1}));
    release.set_value();
    testkit::awaitTask(std::move(held));
    settle();

    EXPECT_EQ(storedCustomRules(kProfile).ids, (std::vector<std::int64_t> {3, 2, 1}));
    EXPECT_TRUE(ascending(storedCustomRules(kProfile).keys));
    EXPECT_EQ(
        stored("SELECT id, name FROM proxy_groups WHERE profile_id = ? ORDER BY \"order\"", {kProfile}).ids,
        (std::vector<std::int64_t> {1, 2}));
    EXPECT_EQ(idsOf(customRules(kProfile)), (std::vector<std::int64_t> {3, 2, 1}));
    EXPECT_TRUE(uncaught.empty());
}

// The profile list follows its stored answer by being built again; an answer to the first of two
// edits must not bring back the profile without the second, nor let a third edit write over it.
TEST_F(ListEditBurstsTest, ProfileEditsInABurstAllStand)
{
    Profile stored = Profile::normal("A", "https://sub.test/1");
    stored.id = 1;
    stored.order = 0;
    testkit::awaitTask(database->profilesDao().put(stored));
    auto profiles = container->listen(profilesProvider, [](const auto*, const auto&) {});
    auto answers = container->listen(profilesStreamProvider, [](const auto*, const auto&) {});
    const auto shown = [&] { return read(profilesProvider).get(); };
    ASSERT_TRUE(waitUntil([&] { return shown().size() == 1; }));
    const auto edit = [&](std::function<void(Profile&)> change) {
        notifier(profilesProvider)->updateProfile(1, [change](Profile p) {
            change(p);
            return p;
        });
    };

    edit([](Profile& p) { p.label = "B"; });
    std::promise<void> release;
    auto held = holdTheWorker(release);
    edit([](Profile& p) { p.url = "https://sub.test/2"; });
    ASSERT_TRUE(waitUntil([&] {
        const auto answer = carriedList(read(profilesStreamProvider));
        return answer.size() == 1 && answer[0].label == "B";
    })) << "the answer to the first edit has come";
    EXPECT_EQ(shown().at(0).url, "https://sub.test/2") << "the second edit stands";
    edit([](Profile& p) { p.autoUpdate = false; });
    release.set_value();
    testkit::awaitTask(std::move(held));
    settle();

    const std::vector<Profile> back = testkit::awaitTask(database->profilesDao().query().get());
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].label, "B");
    EXPECT_EQ(back[0].url, "https://sub.test/2");
    EXPECT_FALSE(back[0].autoUpdate);
    EXPECT_EQ(shown(), back);
    EXPECT_TRUE(uncaught.empty());
}

} // namespace
} // namespace quenzit::test
