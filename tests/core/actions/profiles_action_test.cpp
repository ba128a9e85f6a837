// Adding, updating, storing and deleting profiles.
#include "store_fixture.h"

#include "local_http_server.h"

#include "common/http/qt_http_client.h"
#include "providers/busy_holders.h"
#include "providers/layout_holders.h"

#include <gtest/gtest.h>

namespace quenzit::test {
namespace {

using namespace std::chrono_literals;

// Pins the wall clock to kNowMs, so the date an update stamps on a profile can be compared exactly
// instead of within a tolerance.
class ProfilesActionTest : public StoreFixture {
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        clock.setWallEpochMs(kNowMs);
    }

    static constexpr std::int64_t kNowMs = 1'800'000'000'000;
    // Counts back from the pinned time in milliseconds: secondsAgo(10) is kNowMs - 10'000.
    static QDateTime secondsAgo(std::int64_t seconds)
    {
        return QDateTime::fromMSecsSinceEpoch(kNowMs - seconds * 1000);
    }
};

TEST_F(ProfilesActionTest, TheWalkUpdatesDueProfilesOneAtATimeAndGoesOnAfterAFailure)
{
    struct Case {
        const char* url; // empty: imported from a file
        bool autoUpdate;
        std::optional<std::int64_t> updatedSecondsAgo;
        // False for the failing address too: it is due and is requested, but gets no new date.
        bool expectUpdated;
    };
    // The first one fails; every later due one is still tried.
    const std::vector<Case> cases {
        {"http://sub.test/failing", true, std::nullopt, false},
        {"http://sub.test/a", true, 86'401, true},
        {"http://sub.test/b", true, 86'399, false},
        {"http://sub.test/c", true, std::nullopt, true},
        {"", true, std::nullopt, false},
        {"http://sub.test/e", false, 999'999, false},
    };
    createStoreContainer();
    std::vector<Profile> list;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        Profile profile = stored(std::int64_t(100 + i), cases[i].url);
        profile.autoUpdate = cases[i].autoUpdate;
        // With this interval, 86'401 seconds ago is one second overdue and 86'399 is one second
        // short. A profile never updated counts as due, while one without an address or with
        // autoUpdate off is passed over, even at 999'999 seconds.
        profile.autoUpdateDuration = 86'400s;
        if (cases[i].updatedSecondsAgo)
            profile.lastUpdateDate = secondsAgo(*cases[i].updatedSecondsAgo);
        // Only these addresses get a body. The failing one has none, so its request ends in the
        // network exception expected below.
        if (cases[i].expectUpdated)
            http.bodies[cases[i].url] = "proxies: []\n";
        list.push_back(profile);
    }
    state().notifier(profilesProvider)->setAndReorder(list);
    drain();

    finish(profiles()->autoUpdateProfiles());
    // The last stored profile reaches the list through the database's worker.
    drain();

    // Requests follow the list's order, and the failure at its head does not stop the two after
    // it. The profiles not due, imported or switched off are never asked for.
    EXPECT_EQ(http.requested,
        (std::vector<std::string> {"http://sub.test/failing", "http://sub.test/a", "http://sub.test/c"}));
    // At no time were two downloads under way together.
    EXPECT_EQ(http.maxInFlight, 1);
    const auto after = listed();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // Found by id, so the check does not lean on the order of the list after the updates.
        const auto found = std::find_if(
            after.begin(), after.end(), [&](const Profile& p) { return p.id == std::int64_t(100 + i); });
        ASSERT_NE(found, after.end());
        // An old date cannot pass for a new one: those planted lie at least 86'399 seconds before
        // kNowMs.
        const bool stamped = found->lastUpdateDate && found->lastUpdateDate->toMSecsSinceEpoch() == kNowMs;
        EXPECT_EQ(stamped, cases[i].expectUpdated) << "case " << i;
    }
    // The failure is logged with its text alone, at warning level.
    std::vector<std::string> warnings;
    for (const auto& [level, text] : log.lines)
        if (level == LogLevel::warning && text.find("sub.test") != std::string::npos)
            warnings.push_back(text);
    EXPECT_EQ(warnings, std::vector<std::string> {"Network exception for http://sub.test/failing"});
}

TEST_F(ProfilesActionTest, PutMakesOnlyAFirstProfileCurrent)
{
    createStoreContainer();
    profiles()->putProfile(stored(1));
    EXPECT_EQ(currentId(), 1);
    // A current profile exists by now, so the second one joins the list without taking over.
    profiles()->putProfile(stored(2));
    EXPECT_EQ(currentId(), 1);
    EXPECT_EQ(listed().size(), 2u);
}

TEST_F(ProfilesActionTest, DeletingMovesTheCurrentProfileOnOrStops)
{
    struct Case {
        const char* name;
        std::vector<std::int64_t> ids; // in list order
        std::int64_t current;
        std::int64_t deleted;
        // Empty when the deletion leaves no profile to move to; that is also the one case where
        // the listener must stop.
        std::optional<std::int64_t> expectCurrent;
        bool expectStop;
    };
    // With {1, 2, 3}, deleting the current 1 makes 2 current, and deleting the current 2 makes 1
    // current. Deleting 3 while 2 is current changes nothing but the list. Deleting 7, the only
    // one, leaves no current profile.
    const std::vector<Case> cases {
        {"current of three", {1, 2, 3}, 1, 1, 2, false},
        {"current in the middle", {1, 2, 3}, 2, 2, 1, false},
        {"another one", {1, 2, 3}, 2, 3, 2, false},
        {"the only one", {7}, 7, 7, std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The kernel outlives each pass of the loop, so its record is emptied to keep the counts
        // below to this case.
        kernel.sent.clear();
        createStoreContainer();
        std::vector<Profile> list;
        for (auto id : c.ids) {
            // Every profile gets a configuration file and a provider cache, so the test can tell
            // that the deleted one loses both and that the others keep their configuration.
            list.push_back(stored(id));
            writeFile(paths.getProfilePath(id));
            writeFile(paths.getProvidersDirPath(id) + QStringLiteral("/cache.yaml"));
        }
        state().notifier(profilesProvider)->setAndReorder(list);
        drain();
        setCurrent(c.current);

        finish(profiles()->deleteProfile(c.deleted));
        // The cache folder may go after deleteProfile has returned, so the test waits for it
        // rather than looking once.
        ASSERT_TRUE(settleAll([&] { return !pathPresent(paths.getProvidersDirPath(c.deleted)); }));

        EXPECT_EQ(currentId(), c.expectCurrent);
        EXPECT_EQ(listed().size(), c.ids.size() - 1);
        EXPECT_EQ(kernel.count(ActionMethod::stopListener) > 0, c.expectStop);
        // The configuration file goes; the kernel was asked for the caches, which the stand-in
        // never deletes, so the app removed them itself.
        EXPECT_FALSE(QFileInfo::exists(paths.getProfilePath(c.deleted)));
        EXPECT_EQ(deletionRequests(),
            std::vector<std::string> {paths.getProvidersDirPath(c.deleted).toStdString()});
        for (auto id : c.ids) {
            if (id != c.deleted) {
                EXPECT_TRUE(QFileInfo::exists(paths.getProfilePath(id)));
            }
        }
        // Cleared before the next case creates its container, so nothing subscribed here carries
        // over.
        subscriptions.clear();
    }
}

TEST_F(ProfilesActionTest, APickIsRecordedOnlyWhenItChangesTheSelectedMap)
{
    createStoreContainer();
    Profile current = stored(5);
    current.selectedMap.set("Proxy", "Tokyo");
    state().notifier(profilesProvider)->setAndReorder({current});
    drain();
    setCurrent(5);
    // Counts notifications of the profile list, which shows whether a pick wrote anything, not
    // just what the map holds afterwards.
    int changes = 0;
    auto counting = state().listen(profilesProvider, [&](const auto*, const auto&) { ++changes; });

    // The pair is already in the map, so the list must not be touched: a write would wake every
    // listener for nothing.
    profiles()->updateCurrentSelectedMap("Proxy", "Tokyo");
    EXPECT_EQ(changes, 0);

    // An empty name differs from "Tokyo" and is recorded as a value; the group's entry stays in
    // the map instead of being removed.
    profiles()->updateCurrentSelectedMap("Proxy", "");
    EXPECT_EQ(changes, 1);
    ASSERT_NE(listed()[0].selectedMap.find("Proxy"), nullptr);
    EXPECT_EQ(*listed()[0].selectedMap.find("Proxy"), "");
}

TEST_F(ProfilesActionTest, AnUpdateAppliesOnlyTheCurrentProfile)
{
    for (const bool isCurrent : {false, true}) {
        SCOPED_TRACE(isCurrent ? "current" : "not current");
        createStoreContainer();
        Profile profile = stored(9, "http://sub.test/nine");
        http.bodies[profile.url] = "proxies: []\n";
        // Profile 9 sits second in the list, which is why its date is read from index 1 below.
        state().notifier(profilesProvider)->setAndReorder({stored(1), profile});
        drain();
        setCurrent(isCurrent ? 9 : 1);

        finish(profiles()->updateProfile(profile));
        // The stored profile reaches the list through the database's worker.
        drain();

        EXPECT_TRUE(listed()[1].lastUpdateDate.has_value());
        // The apply is only scheduled by the update, so a pending debounce tells that it was asked
        // for without running it.
        EXPECT_EQ(debouncer.isPending(FunctionTag::applyProfile), isCurrent);
        // Dropped unrun, so no apply is left waiting when the pass ends.
        debouncer.cancel(FunctionTag::applyProfile);
        subscriptions.clear();
    }
}

TEST_F(ProfilesActionTest, AFailedUpdateClearsTheFlagRaisesAndKeepsTheProfileAsHandedIn)
{
    createStoreContainer();
    Profile profile = stored(4, "http://sub.test/gone");
    profile.lastUpdateDate = secondsAgo(10);
    profile.label = "Edited";
    // The list holds a plain profile with the same id, while the edited copy goes only to
    // updateProfile. Finding "Edited" in the list afterwards therefore shows that the handed-in
    // copy was stored despite the failure.
    state().notifier(profilesProvider)->setAndReorder({stored(4, profile.url)});
    drain();
    std::vector<bool> flags;
    auto watching = state().listen(isUpdatingProvider(updatingKey(profile)),
        [&](const bool*, const bool& next) { flags.push_back(next); });

    // No body is set for this address, so the download fails; the error has to reach the caller as
    // well as clear the flag.
    EXPECT_THROW(finish(profiles()->updateProfile(profile, true)), HttpError);

    EXPECT_EQ(flags, (std::vector<bool> {true, false}));
    EXPECT_EQ(listed()[0].label, "Edited");
    // Still ten seconds before kNowMs: a failed update does not count as one, so the date is not
    // moved.
    EXPECT_EQ(listed()[0].lastUpdateDate, profile.lastUpdateDate);
}

TEST_F(ProfilesActionTest, AnUpdateFinishingAfterItsProfileWasDeletedStoresNothing)
{
    createStoreContainer();
    Profile profile = stored(6, "http://sub.test/six");
    http.bodies[profile.url] = "proxies: []\n";
    // Keeps the answer back, so that the deletion falls in the middle of the download.
    http.held = true;
    state().notifier(profilesProvider)->setAndReorder({profile});
    drain();
    auto updating = profiles()->updateProfile(profile);
    // Without this wait the deletion could run before the request went out, and the test would
    // miss the overlap it is about.
    ASSERT_TRUE(settleAll([&] { return http.inFlight == 1; }));
    finish(profiles()->deleteProfile(6));
    drain();
    http.held = false;
    // The download now completes with a valid body, yet must bring back neither the list entry nor
    // the file.
    finish(std::move(updating));

    EXPECT_TRUE(listed().empty());
    EXPECT_FALSE(QFileInfo::exists(paths.getProfilePath(6)));
}

// Sends downloads through the real HTTP client to a server on this machine, so headers, addresses
// and refused schemes are handled as in the app rather than by the canned client.
class AddFromUrlTest : public ProfilesActionTest {
protected:
    LocalHttpServer server;
    QtHttpClient loopback {[] { return QStringLiteral("test"); }};
    // Declared after the loopback client it is built with; the other arguments belong to the base
    // fixture and exist already.
    ProfileExtension loopbackFiles {paths, loopback, validator, clock};

    void SetUp() override
    {
        ProfilesActionTest::SetUp();
        // Swapped in after the base set-up and before a test creates its container.
        services.profileFiles = &loopbackFiles;
    }
};

TEST_F(AddFromUrlTest, AGoodDownloadIsStoredUnderItsFileNameAndBecomesCurrent)
{
    // The file name in this header becomes the profile's label, since the address itself ends only
    // in "/sub".
    server.setReply({200, {{"content-disposition", "attachment; filename=\"Work.yaml\""}}, "proxies: []\n"});
    createStoreContainer();

    finish(profiles()->addProfileFormURL(server.url(QStringLiteral("/sub")).toString().toStdString()));

    // The stored list reaches its holder through the database's answer, after the add returns.
    ASSERT_TRUE(settleAll([&] { return listed().size() == 1; })) << listed().size() << " profiles listed";
    EXPECT_EQ(listed()[0].label, "Work.yaml");
    EXPECT_EQ(currentId(), listed()[0].id);
    // Adding a profile also brings the user to the profiles page.
    EXPECT_EQ(state().read(currentPageLabelProvider), PageLabel::profiles);
    EXPECT_EQ(kernel.count(ActionMethod::validateConfig), 1u);
    QFile file(paths.getProfilePath(listed()[0].id));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "proxies: []\n");
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(AddFromUrlTest, ARejectionOrAnUnsupportedAddressShowsTheReasonAndStoresNothing)
{
    struct Case {
        const char* name;
        std::string url;
        std::string expectText;
        // False where the address is turned down by its scheme, before anything reaches the
        // server.
        bool expectRequest;
    };
    const std::string good = server.url(QStringLiteral("/sub")).toString().toStdString();
    const std::vector<Case> cases {
        {"kernel refuses", good, "yaml: line 1: did not find expected key", true},
        {"local file", "file:///etc/hostname", "Only http and https", false},
        {"embedded data", "data:text/plain,proxies:%20[]", "Only http and https", false},
        {"resource", "qrc:/assets/data/GEOIP.dat", "Only http and https", false},
    };
    server.setReply({200, {}, "garbage"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.messages.clear();
        kernel.replies.clear();
        // Planted for every case, but only the first gets as far as validation; the other three
        // must show the message about the scheme instead.
        kernel.refuse(ActionMethod::validateConfig, "yaml: line 1: did not find expected key");
        // The server's record grows over the whole loop, so each case compares against the count
        // at its own start.
        const auto requestsBefore = server.requests().size();
        createStoreContainer();

        finish(profiles()->addProfileFormURL(c.url));

        EXPECT_TRUE(listed().empty());
        EXPECT_EQ(currentId(), std::nullopt);
        EXPECT_EQ(server.requests().size() > requestsBefore, c.expectRequest);
        // Exactly one message: the reason is neither swallowed nor shown twice.
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_EQ(messages.messages[0].value("title").toString(), "Add Profile");
        EXPECT_TRUE(
            messages.messages[0].value("message").toString().contains(QString::fromStdString(c.expectText)));
        // The indicator keeps a minimum time on before it goes.
        timers.advance(2s);
        EXPECT_FALSE(state().read(loadingProvider(LoadingTag::profiles)));
        subscriptions.clear();
    }
}

TEST_F(ProfilesActionTest, AFilePickedIsValidatedAndStoredUnderItsName)
{
    const QString picked = dir.filePath(QStringLiteral("home.yaml"));
    writeFile(picked, "proxies: []\n");
    // Stands in for the user's choice in the file dialog; resetting it later plays a cancelled
    // pick.
    dialogs.fileAnswer = picked;
    createStoreContainer();

    finish(profiles()->addProfileFormFile());

    ASSERT_EQ(listed().size(), 1u);
    EXPECT_EQ(listed()[0].label, "home.yaml");
    // The empty address marks a profile imported from a file, which the automatic update passes
    // over.
    EXPECT_TRUE(listed()[0].url.empty());
    EXPECT_EQ(kernel.count(ActionMethod::validateConfig), 1u);

    // A cancelled pick or an empty file ends it before anything is validated.
    writeFile(picked, "");
    finish(profiles()->addProfileFormFile());
    dialogs.fileAnswer.reset();
    finish(profiles()->addProfileFormFile());
    EXPECT_EQ(listed().size(), 1u);
    // Still the one validation from the first pick; neither the emptied file nor the cancelled
    // dialog added another.
    EXPECT_EQ(kernel.count(ActionMethod::validateConfig), 1u);
}

} // namespace
} // namespace quenzit::test
