/*
 * Lets a test run asynchronous profile and store operations to their end and then inspect what
 * they left in files, settings, messages and kernel requests. SetUp prepares the home folder and
 * the database object, and a test calls createStoreContainer before it asks for an action, which
 * leaves room to put rows into the database first. Actions started after that depend on the
 * container's queue, Qt events and fake timers, which finish and settleAll keep turning until the
 * work is done. TearDown drops the container while the members it points to still exist.
 */
#pragma once

// The profile and store actions in a container over a real database in the test's home folder,
// with the scripted kernel, fake time and a dialog host that keeps what it was asked to show.
#include "action_fixture.h"
#include "test_support.h"

#include "await_task.h"
#include "common/credentials/memory_credential_store.h"
#include "common/http/http_client.h"
#include "common/pickers/picker.h"
#include "core/actions/profiles_action.h"
#include "core/actions/store_action.h"
#include "core/kernel/kernel_config_validator.h"
#include "core/kernel/kernel_file_deletion.h"
#include "core/profiles/profile_extension.h"
#include "core/storage/preferences.h"
#include "database/database.h"
#include "l10n/app_localizations.h"
#include "l10n/locale_value.h"
#include "providers/database_lists.h"
#include "providers/profiles_holders.h"
#include "scripted_file_dialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QTimer>

#include <QCoro/QCoroTimer>

namespace quenzit::test {

// Answers downloads from a table by URL (a missing one fails with a bad status) after a turn of
// the event loop, and notes how many ran at the same time.
class TableHttpClient final : public HttpClient {
public:
    // The url is taken by value, so the coroutine still owns it after it has been suspended.
    QCoro::Task<HttpResponse> getBytes(QUrl url) override
    {
        requested.push_back(url.toString().toStdString());
        ++inFlight;
        // Keeps the peak: two downloads begun before either timer fires raise it to 2, and it
        // stays 2 when inFlight is back at 0.
        maxInFlight = std::max(maxInFlight, inFlight);
        // Waits at least once even when held is false, so downloads started together overlap.
        // While held is true each one checks again about every millisecond.
        do {
            QTimer turn;
            turn.setSingleShot(true);
            turn.start(1);
            co_await turn;
        } while (held);
        // Lowered before the lookup, so a download that fails below is no longer counted either.
        --inFlight;
        auto found = bodies.find(url.toString().toStdString());
        if (found == bodies.end())
            throw HttpError(
                HttpError::Kind::badResponse, "Network exception for " + url.toString().toStdString(), 404);
        co_return HttpResponse {200, {}, found->second};
    }

    // Keyed by the text of QUrl::toString and read after the wait, so a body may still be added
    // while downloads are held.
    std::map<std::string, QByteArray> bodies;
    std::vector<std::string> requested;
    int inFlight = 0;
    int maxInFlight = 0;
    bool held = false;
};

// Gives the picker a reader for which no image contains a code.
class NoQrCodes final : public QrCodeReader {
public:
    std::optional<std::string> readFirstQrText(const QString&) override { return std::nullopt; }
};

class MessageDialogHost final : public DialogHost {
public:
    // Records nothing and drops the callback without running it, so a step waiting for that
    // callback would not continue.
    void openCommonDialog(const QVariant&, const QVariantMap&, bool, Closed) override { }
    // Fills both lists together: closers[i] answers the dialog whose properties are messages[i].
    void openDialog(Dialog, const QVariantMap& properties, bool, Closed closed) override
    {
        messages.push_back(properties);
        closers.push_back(std::move(closed));
    }
    void showStatusMessage(const QString& text) override { notes.push_back(text.toStdString()); }

    std::vector<QVariantMap> messages;
    // How each dialog is answered; a test that leaves one open strands its waiting step.
    std::vector<Closed> closers;
    std::vector<std::string> notes;
};

class StoreFixture : public ActionFixture {
protected:
    // The base class goes first so that the changes to services below are not overwritten. They
    // must be in place before createStoreContainer, which builds ActionHooks from services.
    void SetUp() override
    {
        ActionFixture::SetUp();
        AppLocalizations::load(LocaleValue {"en", std::nullopt, std::nullopt});
        // The current profile comes from the holders here.
        services.inputs.currentProfile = nullptr;
        services.profileFiles = &files;
        QDir().mkpath(paths.homeDirPath());
        // The path is copied into the callable, so the database does not depend on the paths
        // object for it.
        database = std::make_unique<db::Database>(
            db::Database::Options {[p = paths.databasePath().toStdString()] { return p; }, {}});
    }
    // Subscriptions end while the container they listen to is alive, and the container goes before
    // the base class cleans up. The database, settings and dialog host are members, destroyed only
    // after this returns.
    void TearDown() override
    {
        subscriptions.clear();
        globalState.reset();
        ActionFixture::TearDown();
    }

    void createStoreContainer()
    {
        globalState
            = std::make_unique<GlobalState>([this](const std::string& line) { appLines.push_back(line); });
        // Must precede the creation of ActionHooks below, which receives services with this
        // pointer.
        services.global = globalState.get();
        StoreServices store;
        store.preferences = &settings;
        // Counts instead of ending the process, so the test goes on and can wait for exits to
        // become 1.
        store.exit = [this]() -> QCoro::Task<> {
            ++exits;
            co_return;
        };
        StateServices stateServices {&clock, &timers, &providers, &paths, &picker};
        // The overrides put this fixture's objects in place of the app's own. They are passed
        // mostly as plain pointers, so the container owns none of those and must not outlive them.
        globalState->createContainer(
            {actionHooksProvider.overrideWithValue(std::make_shared<const ActionHooks>(services)),
                actionServicesProvider.overrideWithValue(ActionServices {&controller}),
                databaseProvider.overrideWithValue(database.get()),
                storeServicesProvider.overrideWithValue(std::make_shared<const StoreServices>(store))},
            {}, stateServices, loop.post());
        globalState->setDialogHost(&messages);
        // The app keeps these alive for the whole run.
        subscriptions.push_back(state().listen(profilesProvider, [](const auto*, const auto&) {}));
        subscriptions.push_back(state().listen(currentProfileIdProvider, [](const auto*, const auto&) {}));
        // Comes last, when the container, the dialog host and the subscriptions are ready for
        // whatever the start of the kernel sets off.
        bringKernelUp();
    }

    std::shared_ptr<ProfilesAction> profiles() { return state().notifier(profilesActionProvider); }
    std::shared_ptr<StoreAction> store() { return state().notifier(storeActionProvider); }
    std::vector<Profile> listed() { return *state().read(profilesProvider); }
    std::optional<std::int64_t> currentId() { return state().read(currentProfileIdProvider); }
    // Ignores the previous id; nullopt leaves no profile current.
    void setCurrent(std::optional<std::int64_t> id)
    {
        state().notifier(currentProfileIdProvider)->update([id](auto) { return id; });
    }

    // Runs the task to its end, with the container's queue, events and due fake timers.
    void finish(QCoro::Task<> task)
    {
        // Shared with the coroutine rather than referenced, because after a timeout finish returns
        // while the task may still be running and would write to these later.
        auto outcome = std::make_shared<std::optional<std::exception_ptr>>();
        auto done = std::make_shared<bool>(false);
        // Captures nothing and takes all it needs as parameters, which live in the coroutine's own
        // frame across suspensions.
        auto runner = [](QCoro::Task<> running, std::shared_ptr<bool> finished,
                          std::shared_ptr<std::optional<std::exception_ptr>> error) -> QCoro::Task<> {
            try {
                co_await std::move(running);
            } catch (...) {
                *error = std::current_exception();
            }
            *finished = true;
        };
        auto wrapped = runner(std::move(task), done, outcome);
        // A timeout is recorded as a failure but does not throw, so the test continues with its
        // next line.
        EXPECT_TRUE(settleAll([&] { return *done; }));
        // The outer check is for a stored result, the inner for a real exception. Rethrowing lets
        // a test catch the task's error as if it had called it directly.
        if (*outcome && **outcome)
            std::rethrow_exception(**outcome);
    }
    // The condition is tested after the queue and timers have run, so progress made in a turn
    // counts in that same turn. Returns false if it was not met in time.
    bool settleAll(const std::function<bool()>& done)
    {
        return pumpUntil([&] {
            loop.run();
            timers.runDue();
            return done();
        });
    }
    // Lets writes land and deliveries arrive.
    void drain()
    {
        // The query serves only as a marker: waiting for its answer gives writes queued ahead of
        // it time to finish.
        testkit::awaitTask(database->select({"SELECT 1", {}}));
        // There is no condition to wait for, so this takes 20 turns with a real sleep of 1 ms
        // each, during which other threads can deliver.
        for (int i = 0; i < 20; ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            loop.run();
            QThread::msleep(1);
        }
    }

    // Fixes the id so that file names are predictable: stored(123) is labelled P123 and owns
    // 123.yaml.
    static Profile stored(std::int64_t id, std::string url = {})
    {
        Profile profile = Profile::normal("P" + std::to_string(id), std::move(url));
        profile.id = id;
        return profile;
    }
    // Creates missing parent folders and replaces an existing file. The bytes are on disk on
    // return, as QFile closes when it goes out of scope. A failed open ends only this helper, not
    // the calling test.
    void writeFile(const QString& path, const QByteArray& bytes = "x")
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // In the order sent, duplicates included, since kernel.sent was last cleared.
    std::vector<std::string> deletionRequests() const
    {
        std::vector<std::string> out;
        for (const auto& [method, data] : kernel.sent)
            if (method == ActionMethod::deleteFile)
                out.push_back(data.get<std::string>());
        return out;
    }

    ManualLoop loop;
    std::unique_ptr<db::Database> database;
    TableHttpClient http;
    KernelConfigValidator validator {&controller};
    // Members are built in the order they are declared, so http and validator have to stay above
    // this, as dialogs and qrCodes above picker.
    ProfileExtension files {paths, http, validator, clock};
    testkit::ScriptedFileDialogs dialogs;
    NoQrCodes qrCodes;
    Picker picker {dialogs, qrCodes, dir.path(), [] { return std::string("Please upload a valid QR code"); }};
    MemoryCredentialStore credentials;
    // Owned by settings through the unique_ptr below and not to be deleted here. The plain pointer
    // lets tests look into the store behind Preferences, and must be declared before settings,
    // which is built from it.
    MemoryPreferencesStore* rawSettings = new MemoryPreferencesStore;
    Preferences settings {std::unique_ptr<PreferencesStore>(rawSettings), credentials};
    MessageDialogHost messages;
    std::vector<Subscription> subscriptions;
    int exits = 0;
};

} // namespace quenzit::test
