// The profile and script lists: optimistic changes, the store's answer, and roll-back on refusal.
#include "lists_fixture.h"

#include "database/profiles_dao.h"
#include "providers/profiles_holders.h"

namespace quenzit::test {
namespace {

// The url is derived from the id, so profiles with the same label still differ. Without an order
// the profile is stored as unordered, which sorts after the ordered ones.
Profile profile(std::int64_t id, std::string label, std::optional<std::int64_t> order = std::nullopt)
{
    Profile p = Profile::normal(std::move(label), "https://sub.test/" + std::to_string(id));
    p.id = id;
    p.order = order;
    return p;
}

std::vector<std::string> labels(const std::vector<Profile>& profiles)
{
    std::vector<std::string> out;
    for (const auto& p : profiles) {
        out.push_back(p.label);
    }
    return out;
}

class ProfilesHoldersTest : public ListsTest {
protected:
    // Writes through the DAO, past the holder under test, and returns once the rows are stored.
    void store(const std::vector<Profile>& profiles)
    {
        testkit::awaitTask(database->profilesDao().putAll(profiles));
    }
    std::vector<Profile> profiles() { return read(profilesProvider).get(); }
    // One "id=order" text for each row, sorted by id, with "-" for a NULL order: profile 2 at the
    // top reads "2=0". The column name is quoted because ORDER is an SQL keyword.
    std::vector<std::string> storedOrders()
    {
        std::vector<std::string> out;
        for (const auto& row : sql("SELECT id || '=' || IFNULL(\"order\", '-') FROM profiles ORDER BY id")) {
            out.push_back(row.text(0));
        }
        return out;
    }
};

TEST_F(ProfilesHoldersTest, StartUpRenumbersTheStoredProfilesInTheirOrder)
{
    // The stored orders 2, 7 and none sort as B, A, C. Renumbering closes the gaps and gives the
    // unordered one a place: B becomes 0, A 1 and C 2.
    store({profile(3, "C"), profile(1, "A", 7), profile(2, "B", 2)});
    testkit::awaitTask(loadStartupProfiles(*container));
    EXPECT_EQ(labels(profiles()), (std::vector<std::string> {"B", "A", "C"}));
    settle();
    EXPECT_EQ(storedOrders(), (std::vector<std::string> {"1=1", "2=0", "3=2"}));
    EXPECT_TRUE(uncaught.empty());
}

TEST_F(ProfilesHoldersTest, PutReplacesInPlaceMakesLabelsUniqueAndPutsNewOnesFirst)
{
    store({profile(1, "A", 0), profile(2, "B", 1)});
    // The subscription keeps the holder alive for the whole test. The list arrives from the store
    // later, hence the wait before the first change.
    auto subscription = container->listen(profilesProvider, [](const auto*, const auto&) {});
    ASSERT_TRUE(waitUntil([&] { return profiles().size() == 2; }));

    // Same id, label and order as the stored B, only the url differs: the clash check has to leave
    // out the profile being replaced.
    Profile renamed = profile(2, "B", 1);
    renamed.url = "https://changed.test";
    notifier(profilesProvider)->put(renamed);
    EXPECT_EQ(profiles().at(1).url, "https://changed.test") << "replaced at its index";
    EXPECT_EQ(profiles().at(1).label, "B") << "its own label is no clash";

    // Label A belongs to profile 1, so the new one becomes A(1). It has no order: the holder shows
    // it first at once, and the store's answer then moves it to the end.
    notifier(profilesProvider)->put(profile(3, "A"));
    EXPECT_EQ(labels(profiles()), (std::vector<std::string> {"A(1)", "A", "B"})) << "new and renamed, first";
    ASSERT_TRUE(waitUntil([&] {
        return labels(profiles()) == std::vector<std::string> {"A", "B", "A(1)"};
    })) << "the store puts the unordered profile after the ordered ones";
    EXPECT_TRUE(uncaught.empty());
}

TEST_F(ProfilesHoldersTest, ChangesOfNothingTellNobodyAndWriteNothing)
{
    store({profile(1, "A", 0), profile(2, "B", 1)});
    std::size_t told = 0;
    auto subscription = container->listen(profilesProvider, [&](const auto*, const auto&) { ++told; });
    ASSERT_TRUE(waitUntil([&] { return profiles().size() == 2; }));
    // Forgets the calls made while loading. It comes before refuseWrites, so deliveries caused by
    // creating the triggers count too: a list equal to the shown one must tell nobody.
    told = 0;
    refuseWrites("profiles"); // any row written would fail and be reported

    notifier(profilesProvider)->del(99);
    // For an unknown id the callback must not even run; the empty Profile only satisfies its
    // return type.
    notifier(profilesProvider)->updateProfile(99, [](const Profile&) -> Profile {
        ADD_FAILURE() << "no profile to update";
        return {};
    });
    notifier(profilesProvider)->reorder(profiles()); // orders already equal their indexes
    settle();
    EXPECT_EQ(told, 0u);
    EXPECT_TRUE(uncaught.empty());
    EXPECT_EQ(labels(profiles()), (std::vector<std::string> {"A", "B"}));
}

TEST_F(ProfilesHoldersTest, ReorderStoresOnlyTheMovedPositions)
{
    store({profile(1, "A", 0), profile(2, "B", 1), profile(3, "C", 2)});
    auto subscription = container->listen(profilesProvider, [](const auto*, const auto&) {});
    ASSERT_TRUE(waitUntil([&] { return profiles().size() == 3; }));
    // A copy, so the indexes below do not shift when reorder changes the held list.
    const auto list = profiles();
    // A and B swap places while C stays at index 2, so the orders 0 and 1 change hands and C keeps
    // its own.
    notifier(profilesProvider)->reorder({list[1], list[0], list[2]});
    EXPECT_EQ(labels(profiles()), (std::vector<std::string> {"B", "A", "C"}));
    settle();
    EXPECT_EQ(storedOrders(), (std::vector<std::string> {"1=1", "2=0", "3=2"}));
}

TEST_F(ProfilesHoldersTest, ARefusedWriteBringsBackTheListOfBeforeAndIsReported)
{
    store({profile(1, "A", 0)});
    // The labels of each list the listener is told, in order, so that a test can see the shown
    // change and its roll-back as two entries.
    std::vector<std::vector<std::string>> heard;
    auto subscription = container->listen(profilesProvider,
        [&](const auto*, const Shared<std::vector<Profile>>& next) { heard.push_back(labels(*next)); });
    ASSERT_TRUE(waitUntil([&] { return profiles().size() == 1; }));
    refuseWrites("profiles");

    // One kind of change, with the labels the listener must hear before the roll-back to A.
    struct Case {
        const char* what;
        std::function<void(Profiles&)> change;
        std::vector<std::string> shown;
    };
    // Each case starts from the single profile A, which the roll-back of the case before has
    // restored. The new profile in put goes first, giving B, A; del and setAndReorder with an
    // empty list both leave nothing.
    const std::vector<Case> cases = {
        {"put", [](Profiles& p) { p.put(profile(2, "B")); }, {"B", "A"}},
        {"del", [](Profiles& p) { p.del(1); }, {}},
        {"updateProfile",
            [](Profiles& p) {
                p.updateProfile(1, [](Profile x) {
                    x.label = "Z";
                    return x;
                });
            },
            {"Z"}},
        {"setAndReorder", [](Profiles& p) { p.setAndReorder({}); }, {}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        // Cleared for each case, since the wait below ends at the first reported error and would
        // otherwise be met by an older one.
        uncaught.clear();
        profiles(); // takes in any delivery still pending
        heard.clear();
        each.change(*notifier(profilesProvider));
        ASSERT_TRUE(waitUntil([&] { return !uncaught.empty(); }));
        // This is the message the trigger of refuseWrites raises, so the failure came from the
        // refused write and not from something else.
        EXPECT_NE(uncaught.front().find("writes refused"), std::string::npos);
        // The change was shown, then taken back (the refusal may come before the call returns).
        EXPECT_EQ(heard, (std::vector<std::vector<std::string>> {each.shown, {"A"}}));
        EXPECT_EQ(labels(profiles()), std::vector<std::string> {"A"});
    }
    // Checked in the table itself: the refused put added no row and the refused deletes removed
    // none.
    EXPECT_EQ(sql("SELECT COUNT(*) FROM profiles").at(0).integer(0), 1);
}

TEST_F(ProfilesHoldersTest, ScriptsAppendDeleteAndLookUp)
{
    auto subscription = container->listen(scriptsProvider, [](const auto*, const auto&) {});
    EXPECT_FALSE(notifier(scriptsProvider)->isExits("a")) << "still loading";
    ASSERT_TRUE(waitUntil([&] { return read(scriptsProvider).hasValue(); }));

    const QDateTime time = QDateTime::fromSecsSinceEpoch(1000);
    notifier(scriptsProvider)->put({1, "a", time});
    notifier(scriptsProvider)->put({2, "b", time});
    // Id 1 is already in the list, so the script is replaced at its index instead of appended,
    // giving a2, b.
    notifier(scriptsProvider)->put({1, "a2", time});
    // Dereferences valueOrNull without a check, so it may be called only once the list has loaded,
    // as asserted above.
    const auto names = [&] {
        std::vector<std::string> out;
        const AsyncValue<SharedList<Script>> value = read(scriptsProvider);
        for (const auto& s : *value.valueOrNull()) {
            out.push_back(s.label);
        }
        return out;
    };
    EXPECT_EQ(names(), (std::vector<std::string> {"a2", "b"}));
    EXPECT_TRUE(notifier(scriptsProvider)->isExits("b"));
    // Labels are compared with regard to case.
    EXPECT_FALSE(notifier(scriptsProvider)->isExits("B"));

    auto script = container->listen(scriptProvider(2), [](const auto*, const auto&) {});
    ASSERT_TRUE(waitUntil([&] { return read(scriptProvider(2)).hasValue(); }));
    EXPECT_EQ(read(scriptProvider(2)).value()->label, "b");
    // No id is a valid key: the holder finishes loading with an empty optional and does not stay
    // in the loading state.
    auto none = container->listen(scriptProvider(std::nullopt), [](const auto*, const auto&) {});
    ASSERT_TRUE(waitUntil([&] { return read(scriptProvider(std::nullopt)).hasValue(); }));
    EXPECT_EQ(read(scriptProvider(std::nullopt)).value(), std::nullopt);

    refuseWrites("scripts");
    notifier(scriptsProvider)->del(99); // nothing to delete: nothing written
    settle();
    EXPECT_TRUE(uncaught.empty());
    // The delete is refused by the trigger. The names are then compared without a further wait, so
    // a2 must be back by the time the error has been reported.
    notifier(scriptsProvider)->del(1);
    ASSERT_TRUE(waitUntil([&] { return !uncaught.empty(); }));
    EXPECT_EQ(names(), (std::vector<std::string> {"a2", "b"}));
}

} // namespace
} // namespace quenzit::test
