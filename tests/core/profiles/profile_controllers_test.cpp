// The edit form's save paths, the list's bulk refresh, order and export, and adding from a QR
// code, over a real database, the scripted kernel and fake time.
#include "store_fixture.h"

#include "local_http_server.h"
#include "qr_fixture.h"
#include "scripted_file_dialogs.h"

#include "common/http/qt_http_client.h"
#include "common/text/strict_decoding.h"
#include "common/time/sleep.h"
#include "core/profiles/account_profile_refresh.h"
#include "core/profiles/edit_profile_controller.h"
#include "core/profiles/profiles_page_controller.h"

#ifdef QUENZIT_PROFILES_QR_READER
#include "qt_qr_code_reader.h"

#include <QImage>
#endif

#include <gtest/gtest.h>

namespace quenzit::test {
namespace {

using namespace std::chrono_literals;

class ProfileScreensTest : public StoreFixture {
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        clock.setWallEpochMs(kNowMs);
    }

    // The store fixture's container, with a picker of this test's own.
    void createScreensContainer(Picker& chosenPicker)
    {
        // Builds the usual container, then reads its services, changes the picker and sets them
        // back, so the other services stay as they were. The picker is held by pointer and must
        // outlive the container's use of it.
        createStoreContainer();
        StateServices services = state().read(stateServicesProvider);
        services.picker = &chosenPicker;
        state().notifier(stateServicesProvider)->setState(services);
    }

    void seed(const std::vector<Profile>& list)
    {
        state().notifier(profilesProvider)->setAndReorder(list);
        drain();
    }
    // Looks the profile up afresh on every call and returns a copy, or nothing when the id is no
    // longer listed. A test must call it again to see a later change.
    std::optional<Profile> listedProfile(std::int64_t id)
    {
        for (const Profile& each : listed())
            if (each.id == id)
                return each;
        return std::nullopt;
    }
    // Runs a task that yields a value through finish(), which is given a task without one. A
    // wrapping coroutine moves the value into a shared slot that is read afterwards, so the task
    // must have completed by the time finish() returns.
    template <class T> T finishValue(QCoro::Task<T> task)
    {
        auto result = std::make_shared<std::optional<T>>();
        // The task and the slot are parameters and not captures: parameters are kept in the
        // coroutine's frame, while the captures would die with the temporary lambda at the end of
        // this statement.
        finish([](QCoro::Task<T> task, std::shared_ptr<std::optional<T>> result) -> QCoro::Task<> {
            *result = co_await std::move(task);
        }(std::move(task), result));
        return **result;
    }
    QByteArray readFile(std::int64_t id)
    {
        QFile file(paths.getProfilePath(id));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // 2027-01-15T08:00:00Z, in milliseconds since the epoch.
    static constexpr std::int64_t kNowMs = 1'800'000'000'000;
    testkit::ScriptedFileDialogs savingDialogs;
    Picker savingPicker {
        savingDialogs, qrCodes, dir.path(), [] { return std::string("Please upload a valid QR code"); }};
};

// ---- edit form ---------------------------------------------------------------------------------

TEST_F(ProfileScreensTest, ALabelOnlySaveKeepsARefreshThatLandedMeanwhileAndMakesTheLabelUnique)
{
    createStoreContainer();
    Profile work = stored(1, "https://sub.example.com/work");
    work.label = "Work";
    Profile home = stored(2);
    home.label = "Home";
    seed({work, home});
    // The form starts from the profile as it is now. The refresh stored below is therefore unknown
    // to it, and a save that wrote the form's whole copy back would undo that refresh.
    EditProfileController form(state(), work);

    // A refresh stores new quota, date and selection while the form is open.
    Profile refreshed = work;
    refreshed.subscriptionInfo = SubscriptionInfo {1, 2, 300, 0};
    refreshed.lastUpdateDate = QDateTime::fromMSecsSinceEpoch(kNowMs - 1000);
    refreshed.selectedMap.set("Proxy", "HK");
    state().notifier(profilesProvider)->put(refreshed);

    // "Home" is already the label of profile 2, so the save has to add a counter and stores
    // "Home(1)".
    form.label = "Home";
    const auto outcome = finishValue(form.save());

    EXPECT_TRUE(outcome.closes);
    const auto after = listedProfile(1);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->label, "Home(1)");
    EXPECT_EQ(after->subscriptionInfo, refreshed.subscriptionInfo);
    EXPECT_EQ(after->lastUpdateDate, refreshed.lastUpdateDate);
    EXPECT_EQ(after->selectedMap, refreshed.selectedMap);
    // The address did not change, so the save has no reason to download.
    EXPECT_TRUE(http.requested.empty());
}

TEST_F(ProfileScreensTest, AProfileDeletedWhileTheFormIsOpenIsNotStoredAgain)
{
    createStoreContainer();
    const Profile work = stored(1, "https://sub.example.com/work");
    seed({work, stored(2)});
    EditProfileController form(state(), work);
    // Deleted behind the form's back: the form still holds a full copy that a careless save could
    // put back into the list.
    state().notifier(profilesProvider)->del(1);

    form.label = "Renamed";
    const auto outcome = finishValue(form.save());
    // Goes well past the 300 ms pause after which a changed address is downloaded, so that a
    // delayed step storing the profile again would have shown itself by now.
    timers.advance(1s);

    EXPECT_TRUE(outcome.closes);
    EXPECT_FALSE(listedProfile(1));
    EXPECT_EQ(listed().size(), 1u);
}

TEST_F(ProfileScreensTest, AChangedUrlIsStoredAndDownloadedAfterThePause)
{
    createStoreContainer();
    const Profile work = stored(1, "https://sub.example.com/old");
    seed({work});
    // The new address alone has a body here, and the request list further down proves that the old
    // one was not asked.
    http.bodies["https://sub.example.com/new"] = "proxies: []\n";
    EditProfileController form(state(), work);

    form.url = "https://sub.example.com/new";
    // The interval is typed as text and counted in minutes: "30" is stored as 30min.
    form.intervalText = "30";
    EXPECT_TRUE(finishValue(form.save()).closes);
    // 299 ms pass without a request and one more millisecond starts it, which pins the pause at
    // exactly 300 ms.
    timers.advance(299ms);
    loop.run();
    EXPECT_TRUE(http.requested.empty());

    timers.advance(1ms);
    // The date was unset before and is filled in by the download, so its appearance marks the end
    // of the refresh. The first lookup guards the dereference in the second.
    EXPECT_TRUE(settleAll([&] { return listedProfile(1) && listedProfile(1)->lastUpdateDate.has_value(); }));
    EXPECT_EQ(http.requested, std::vector<std::string> {"https://sub.example.com/new"});
    EXPECT_EQ(listedProfile(1)->url, "https://sub.example.com/new");
    EXPECT_EQ(listedProfile(1)->autoUpdateDuration, 30min);
    EXPECT_EQ(readFile(1), "proxies: []\n");
}

TEST_F(ProfileScreensTest, PendingContentIsSavedOnlyOnceTheKernelAcceptsIt)
{
    createStoreContainer();
    Profile work = stored(1, "https://sub.example.com/work");
    seed({work});
    writeFile(paths.getProfilePath(1), "old: true\n");
    EditProfileController form(state(), work);
    // Reads the size of the stored file: "old: true\n" is 10 bytes.
    form.loadFileInfo();
    ASSERT_TRUE(form.fileInfo());
    EXPECT_EQ(form.fileInfo()->size, 10);

    // The text is held in the form and not yet written. The size shown changes to the 12 bytes of
    // "proxies: []\n" at once, while the file on disk keeps its old content until a save succeeds.
    form.acceptEditorText(QStringLiteral("proxies: []\n"));
    EXPECT_EQ(form.fileInfo()->size, 12);
    EXPECT_TRUE(form.asksToDisableAutoUpdate());

    // Refused: the page stays with the kernel's reason; nothing is written.
    kernel.refuse(ActionMethod::validateConfig, "yaml: line 2: mapping values are not allowed");
    // The argument is the answer to the question about auto update. It takes effect together with
    // an accepted save, so after this refusal auto update is still on.
    auto refused = finishValue(form.save(true));
    EXPECT_FALSE(refused.closes);
    EXPECT_NE(refused.rejection.find("mapping values"), std::string::npos);
    EXPECT_EQ(readFile(1), "old: true\n");
    EXPECT_TRUE(listedProfile(1)->autoUpdate);

    // Accepted: the file is replaced and stamped; the answer turns auto update off.
    kernel.replies.clear();
    // With the scripted refusal cleared, the same form is saved again: the pending text survived
    // the refusal and need not be entered a second time.
    const auto saved = finishValue(form.save(true));
    EXPECT_TRUE(saved.closes);
    EXPECT_EQ(readFile(1), "proxies: []\n");
    EXPECT_FALSE(listedProfile(1)->autoUpdate);
    ASSERT_TRUE(listedProfile(1)->lastUpdateDate);
    // Stamped with the time of the save (the container's kernel took its start-up time to come up).
    const auto savedAt
        = std::chrono::duration_cast<std::chrono::milliseconds>(clock.now().time_since_epoch());
    // Can be compared exactly because the fake clock does not move between the save and this
    // reading.
    EXPECT_EQ(listedProfile(1)->lastUpdateDate->toMSecsSinceEpoch(), savedAt.count());
    EXPECT_GE(savedAt.count(), kNowMs);
    EXPECT_TRUE(http.requested.empty());
}

TEST_F(ProfileScreensTest, TheEditorGetsTheStoredTextOnlyWhenItIsUtf8AndItsVerdictFromTheKernel)
{
    createStoreContainer();
    const Profile work = stored(1);
    seed({work});
    EditProfileController form(state(), work);

    // The bytes 0xFF and 0xFE occur in no valid UTF-8 text. The editor must raise an error here,
    // since showing replacement characters would let a save destroy the original bytes.
    writeFile(paths.getProfilePath(1), QByteArray("name: \xff\xfe\n"));
    EXPECT_THROW(form.editorText(), DecodingError);
    writeFile(paths.getProfilePath(1), "mode: rule\n");
    EXPECT_EQ(form.editorText(), QStringLiteral("mode: rule\n"));

    kernel.refuse(ActionMethod::validateConfig, "yaml: unmarshal errors");
    // The kernel's message is passed on word for word; an empty string means the text was
    // accepted.
    EXPECT_EQ(finishValue(form.validateEditorText(QStringLiteral("rules: 1"))), "yaml: unmarshal errors");
    kernel.replies.clear();
    EXPECT_EQ(finishValue(form.validateEditorText(QStringLiteral("rules: []"))), "");
}

// ---- profile list ------------------------------------------------------------------------------

// A refresh the test scripts per URL: it fails for the listed ones and takes 100 ms on the fake
// timers, so that every refresh of a bulk run is under way at once.
struct ScriptedRefresh {
    // Addresses whose refresh throws once its sleep is over; all others succeed.
    std::set<std::string> failing;
    std::vector<std::string> started;
    int inFlight = 0;
    // The highest value inFlight has reached. Refreshes run one after another would leave it at 1.
    int maxInFlight = 0;
    TimerSource* timers = nullptr;

    // The returned function points back at this struct, which therefore has to outlive the page
    // controller and the tasks it has started.
    ProfilesPageController::Updater updater()
    {
        return [this](Profile profile) -> QCoro::Task<> {
            started.push_back(profile.url);
            // Counted before the sleep, so refreshes that overlap are all included: three started
            // together raise the maximum to 3.
            maxInFlight = std::max(maxInFlight, ++inFlight);
            co_await sleepFor(*timers, 100ms);
            // Lowered before the possible throw, so a failing refresh does not stay in the count.
            --inFlight;
            if (failing.contains(profile.url))
                throw std::runtime_error("download of " + profile.label + " failed");
        };
    }
};

TEST_F(ProfileScreensTest, TheBulkRefreshRunsAllAtOnceAndReportsTheFailuresTogether)
{
    createStoreContainer();
    ScriptedRefresh refresh {{"https://a.example.com", "https://c.example.com"}, {}, 0, 0, &timers};
    std::vector<std::vector<UpdatingMessage>> reports;
    ProfilesPageController page(
        state(), refresh.updater(), [&](auto messages) { reports.push_back(messages); });
    // Profile 3 has no address and cannot be refreshed, so four profiles shown make three
    // refreshes.
    std::vector<Profile> shown {stored(1, "https://a.example.com"), stored(2, "https://b.example.com"),
        stored(3), stored(4, "https://c.example.com")};

    // A task runs as soon as it is called, up to its first wait. All three refreshes are asleep
    // when this returns, and the page already says it is busy.
    auto first = page.updateProfiles(shown);
    EXPECT_TRUE(page.busy());
    // A second press while the first runs does nothing.
    finish(page.updateProfiles(shown));
    EXPECT_EQ(refresh.started.size(), 3u);
    // One advance of 100 ms ends all three sleeps because they run side by side.
    timers.advance(100ms);
    finish(std::move(first));

    EXPECT_EQ(refresh.maxInFlight, 3);
    EXPECT_FALSE(page.busy());
    ASSERT_EQ(reports.size(), 1u);
    // Both failures arrive in a single report, in the order of the list; profile 2 succeeded and
    // is not mentioned.
    EXPECT_EQ(reports[0],
        (std::vector<UpdatingMessage> {{"P1", "download of P1 failed"}, {"P4", "download of P4 failed"}}));

    // Only profiles from files: nothing runs and nothing is reported.
    finish(page.updateProfiles({stored(5), stored(6)}));
    // Both counts are unchanged from the first run, which shows that neither a refresh nor a
    // report took place.
    EXPECT_EQ(refresh.started.size(), 3u);
    EXPECT_EQ(reports.size(), 1u);
}

TEST_F(ProfileScreensTest, TheDefaultReportIsOneDialogListingEveryFailure)
{
    createStoreContainer();
    ScriptedRefresh refresh {{"https://a.example.com", "https://b.example.com"}, {}, 0, 0, &timers};
    // No report function is passed, so the controller falls back to its own, which opens a dialog.
    ProfilesPageController page(state(), refresh.updater());

    auto running = page.updateProfiles({stored(1, "https://a.example.com"),
        stored(2, "https://b.example.com"), stored(3, "https://c.example.com")});
    timers.advance(100ms);
    finish(std::move(running));
    loop.run();

    // Two of the three refreshes failed, yet there is one dialog and not one for each failure.
    ASSERT_EQ(messages.messages.size(), 1u);
    // Dismissed, as a user would: the report waiting on the dialog ends.
    messages.closers.back()(QVariant());
    drain();
}

// The account module's refresh as the page finds it, recorded; the lookup is cleared again at the
// end of the test.
struct RecordingAccountRefresh final : AccountProfileRefresh {
    RecordingAccountRefresh()
    {
        // The lookup is a function and is asked again each time, so a test can flip `answering`
        // midway and the next refresh already sees the change.
        setAccountProfileRefreshLookup([this] { return answering ? this : nullptr; });
    }
    // The lookup is global and holds a pointer to this object; left in place, it would point to a
    // destroyed object in later tests.
    ~RecordingAccountRefresh() override { setAccountProfileRefreshLookup({}); }
    QCoro::Task<> updateProfileWithLatestUrl(Profile profile) override
    {
        // Records the address and changes nothing in the list. A profile still without an update
        // date therefore shows that the client's own download did not run.
        urls.push_back(profile.url);
        co_return;
    }

    bool answering = true;
    std::vector<std::string> urls;
};

TEST_F(ProfileScreensTest, TheListRefreshesThroughTheAccountModuleWhileItHasARefresh)
{
    createStoreContainer();
    const Profile profile = stored(9, "http://sub.test/nine");
    http.bodies[profile.url] = "proxies: []\n";
    seed({profile});
    RecordingAccountRefresh account;
    std::vector<std::vector<UpdatingMessage>> reports;
    // The empty updater makes the page choose the way of refreshing itself, which is the choice
    // under test.
    ProfilesPageController page(state(), {}, [&](auto messages) { reports.push_back(messages); });

    finish(page.updateProfiles({profile}));
    drain();
    EXPECT_EQ(account.urls, std::vector<std::string> {profile.url});
    EXPECT_FALSE(listed()[0].lastUpdateDate.has_value());

    // A module without a refresh of its own yet: the client downloads the profile itself.
    account.answering = false;
    finish(page.updateProfiles({profile}));
    drain();
    // Still the one address from before: the second refresh did not go through the module. The
    // date checked next comes from the client's own download.
    EXPECT_EQ(account.urls.size(), 1u);
    EXPECT_TRUE(listed()[0].lastUpdateDate.has_value());
    EXPECT_TRUE(reports.empty());
}

TEST_F(ProfileScreensTest, SavingTheOrderKeepsWhatWasStoredWhileTheSheetWasOpen)
{
    createStoreContainer();
    seed({stored(1), stored(2), stored(3)});
    ProfilesPageController page(state(), [](Profile) -> QCoro::Task<> { co_return; });
    // While the sheet is open, profile 2 gains a quota and profile 3 is deleted.
    Profile refreshed = *listedProfile(2);
    refreshed.subscriptionInfo = SubscriptionInfo {5, 5, 50, 0};
    state().notifier(profilesProvider)->put(refreshed);
    state().notifier(profilesProvider)->del(3);

    // The order is handed over as ids, with no profile data that could overwrite newer values. Id
    // 3 no longer exists and must be skipped, so {2, 3, 1} leaves 2 and then 1.
    page.saveOrder({2, 3, 1});
    drain();

    const auto after = listed();
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0].id, 2);
    EXPECT_EQ(after[0].subscriptionInfo, refreshed.subscriptionInfo);
    EXPECT_EQ(after[1].id, 1);
}

TEST_F(ProfileScreensTest, TheExportOffersTheFileUnderItsSafeBareLabel)
{
    createScreensContainer(savingPicker);
    Profile odd = stored(1);
    // The slash would be read as a directory separator in a file name, so the dialog is offered
    // "a_b", without an extension.
    odd.label = "a/b";
    seed({odd});
    writeFile(paths.getProfilePath(1), "mode: rule\n");
    ProfilesPageController page(state(), [](Profile) -> QCoro::Task<> { co_return; });

    savingDialogs.saveAnswer = dir.filePath(QStringLiteral("out.yaml"));
    EXPECT_TRUE(finishValue(page.exportFile(odd)));
    // No answer stands for a cancelled dialog. The name was proposed all the same, which is why
    // the list of proposed names has two entries.
    savingDialogs.saveAnswer.reset();
    EXPECT_FALSE(finishValue(page.exportFile(odd)));
    EXPECT_EQ(savingDialogs.proposedNames, (QStringList {QStringLiteral("a_b"), QStringLiteral("a_b")}));
    QFile out(dir.filePath(QStringLiteral("out.yaml")));
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_EQ(out.readAll(), "mode: rule\n");

    // A file that cannot be read shows a status message and reports nothing saved.
    QFile::remove(paths.getProfilePath(1));
    // The dialog does get an answer this time, so the false below comes from the unreadable file
    // and not from a cancel.
    savingDialogs.saveAnswer = dir.filePath(QStringLiteral("out2.yaml"));
    EXPECT_FALSE(finishValue(page.exportFile(odd)));
    // Exactly one message over the whole test: the cancelled export before it stayed silent.
    EXPECT_EQ(messages.notes.size(), 1u);
}

// ---- adding from a QR code ---------------------------------------------------------------------

#ifdef QUENZIT_PROFILES_QR_READER
class QrCodeAddTest : public ProfileScreensTest {
protected:
    void SetUp() override
    {
        ProfileScreensTest::SetUp();
        // Replaces the scripted client by one that makes real requests to the local server. This
        // is done before a test builds its container.
        services.profileFiles = &loopbackFiles;
    }
    // Writes a QR code for the text as a picture file and returns its path, ready to be the answer
    // of the image dialog.
    QString writeCode(const std::string& text, const QString& name)
    {
        const GrayImage grey = ::quenzit::testkit::qrImage(text, 160);
        QImage image(grey.width, grey.height, QImage::Format_RGB32);
        for (int y = 0; y < grey.height; ++y)
            for (int x = 0; x < grey.width; ++x) {
                // The pixels lie row after row: in an image 160 wide, x 3 and y 2 are found at 2 *
                // 160 + 3 = 323. The same value in all three channels gives grey.
                const int v = grey.pixels[static_cast<std::size_t>(y * grey.width + x)];
                image.setPixel(x, y, qRgb(v, v, v));
            }
        // PNG keeps the pixels unchanged, so the edges of the code stay sharp for the reader.
        const QString path = dir.filePath(name);
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }

    LocalHttpServer server;
    QtHttpClient loopback {[] { return QStringLiteral("test"); }};
    // Keeps references to the client above it, so the declaration order matters; the picker below
    // depends on the dialogs and the reader in the same way.
    ProfileExtension loopbackFiles {paths, loopback, validator, clock};
    QtQrCodeReader reader;
    testkit::ScriptedFileDialogs imageDialogs;
    Picker qrPicker {
        imageDialogs, reader, dir.path(), [] { return std::string("Please upload a valid QR code"); }};
};

TEST_F(QrCodeAddTest, ACodeHoldingAUrlAddsTheProfileServedThere)
{
    server.setReply({200, {}, "proxies: []\n"});
    createScreensContainer(qrPicker);
    imageDialogs.imageAnswer
        = writeCode(server.url(QStringLiteral("/sub")).toString().toStdString(), "code.png");

    finish(profiles()->addProfileFormQrCode());
    // The download runs over a real socket that fake time does not drive, so the test waits for
    // the profile to appear.
    EXPECT_TRUE(settleAll([&] { return listed().size() == 1; }));

    ASSERT_EQ(listed().size(), 1u);
    EXPECT_EQ(readFile(listed()[0].id), "proxies: []\n");
    EXPECT_EQ(server.requests().size(), 1);
    EXPECT_TRUE(messages.notes.empty());
}

TEST_F(QrCodeAddTest, AnythingButAUrlCodeAddsNothing)
{
    struct Case {
        const char* name;
        std::optional<std::string> code; // none: an image without a code
        bool cancelled;
        std::vector<std::string> expectNotes;
    };
    const std::vector<Case> cases {
        {"plain text", std::string("hello there"), false, {"Please upload a valid QR code"}},
        {"no code", std::nullopt, false, {"Please upload a valid QR code"}},
        {"cancelled", std::nullopt, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rounds share one fixture, so messages of the round before must not count in this
        // one.
        messages.notes.clear();
        createScreensContainer(qrPicker);
        // Asked first because a cancelled round has no code either and would otherwise end up in
        // the branch with the blank image.
        if (c.cancelled) {
            imageDialogs.imageAnswer.reset();
        } else if (c.code) {
            imageDialogs.imageAnswer = writeCode(*c.code, "text.png");
        } else {
            QImage blank(80, 80, QImage::Format_RGB32);
            // A new QImage has undefined content; without the fill the reader would be given
            // random pixels.
            blank.fill(Qt::white);
            ASSERT_TRUE(blank.save(dir.filePath("blank.png"), "PNG"));
            imageDialogs.imageAnswer = dir.filePath("blank.png");
        }

        finish(profiles()->addProfileFormQrCode());
        drain();

        EXPECT_TRUE(listed().empty());
        // A picture without a usable address brings one message, whereas a cancel is the user's
        // own choice and brings none.
        EXPECT_EQ(messages.notes, c.expectNotes);
        EXPECT_TRUE(server.requests().isEmpty());
        // Subscriptions made on this round's container are dropped before the next round builds a
        // new one.
        subscriptions.clear();
    }
}
#endif

} // namespace
} // namespace quenzit::test
