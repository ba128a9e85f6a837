// The debounced settings save, pruning orphaned files and clearing all data.
#include "store_fixture.h"

#include "database/profiles_dao.h"
#include "models/profile/script.h"
#include "providers/settings_holders.h"

#include <QDirIterator>

#include <gtest/gtest.h>

#include <set>

namespace quenzit::test {
namespace {

using namespace std::chrono_literals;

// storedPort reads what was saved and setPort changes only the live state, so a test can tell a
// saved value from one that is merely set.
class StoreActionTest : public StoreFixture {
protected:
    // Returns -1 while no configuration has been saved, a value none of the tests uses as a port.
    int storedPort()
    {
        const auto map = settings.getConfigMap();
        return map ? (*map)["patchClashConfig"]["mixed-port"].get<int>() : -1;
    }
    void setPort(int port)
    {
        state().notifier(patchClashConfigProvider)->update([port](PatchClashConfig config) {
            config.mixedPort = port;
            return config;
        });
    }
    // Drops the order of the requests, for comparison with a directory listing, whose order is not
    // fixed.
    std::set<std::string> deletionSet() const
    {
        const auto list = deletionRequests();
        return {list.begin(), list.end()};
    }
    QString profilesFile(const QString& name) const { return paths.profilesPath() + u'/' + name; }
};

// The wait is 600 ms and restarts with each call. The saves asked for at 0 and 400 ms end in one
// write at 1000 ms, which takes the port from the state at that moment, not from the moment of the
// call.
TEST_F(StoreActionTest, TheSaveWritesTheSettingsOfTheMomentItFires)
{
    createStoreContainer();
    auto keep = state().listen(patchClashConfigProvider, [](const auto*, const auto&) {});
    setPort(1000);
    store()->savePreferencesDebounce();
    timers.advance(400ms);
    setPort(2000);
    store()->savePreferencesDebounce();
    // Now 999 ms after the first call and 599 ms after the second. A stored port here would mean
    // that the second call had not restarted the wait.
    timers.advance(599ms);
    EXPECT_EQ(storedPort(), -1);
    // Set without asking for another save, so 3000 can reach the settings only through the save
    // already waiting.
    setPort(3000);
    timers.advance(1ms);
    EXPECT_EQ(storedPort(), 3000);

    // The exit path runs a waiting save at once, and only once.
    setPort(4000);
    store()->savePreferencesDebounce();
    store()->flushPendingSave();
    EXPECT_EQ(storedPort(), 4000);
    // Only the state changes here. Had the flush left its timer armed, the next second would store
    // 5000 over 4000.
    setPort(5000);
    timers.advance(1s);
    EXPECT_EQ(storedPort(), 4000);
}

TEST_F(StoreActionTest, PruningDeletesOnlyFilesNoLiveProfileOrScriptOwns)
{
    // Script 7 has a row in the database and script 8 below has none, so only the file of 8 is an
    // orphan.
    Script live {7, "live", QDateTime::fromMSecsSinceEpoch(0)};
    testkit::awaitTask(database->scriptsDao().put(live));
    createStoreContainer();
    state().notifier(profilesProvider)->setAndReorder({stored(123)});
    drain();
    for (const char* name : {"123.yaml", "456.yaml", "notes.txt", "123.tmp.yaml"})
        writeFile(profilesFile(QString::fromLatin1(name)));
    // Survives although no profile 456 is stored: pruning takes loose files in the providers root,
    // such as stray.bin, but not what lies in its subfolders.
    writeFile(paths.getProvidersDirPath(456) + QStringLiteral("/cache.yaml"));
    writeFile(paths.getProvidersRootPath() + QStringLiteral("/stray.bin"));
    writeFile(paths.getScriptPath(7));
    writeFile(paths.getScriptPath(8));

    finish(store()->shakingStore());

    const std::vector<std::string> expected {profilesFile("123.tmp.yaml").toStdString(),
        profilesFile("456.yaml").toStdString(), profilesFile("notes.txt").toStdString(),
        (paths.getProvidersRootPath() + QStringLiteral("/stray.bin")).toStdString(),
        paths.getScriptPath(8).toStdString()};
    // Compares the order too: profile files by name, then the providers root, then the scripts.
    EXPECT_EQ(deletionRequests(), expected);
    // The stand-in kernel deletes nothing; what it left the app removed.
    for (const auto& path : expected)
        EXPECT_FALSE(pathPresent(QString::fromStdString(path))) << path;
    EXPECT_TRUE(QFileInfo::exists(profilesFile("123.yaml")));
    EXPECT_TRUE(QFileInfo::exists(paths.getProvidersDirPath(456) + QStringLiteral("/cache.yaml")));
    EXPECT_TRUE(QFileInfo::exists(paths.getScriptPath(7)));

    // Without orphans the kernel is not asked.
    kernel.sent.clear();
    // The orphans went in the first pass, so this one finds only owned files. The record was
    // emptied first, because deletionRequests reads all that was sent since.
    finish(store()->shakingStore());
    EXPECT_TRUE(deletionRequests().empty());

    // Once its profile is gone the file is an orphan too.
    state().notifier(profilesProvider)->del(123);
    finish(store()->shakingStore());
    EXPECT_EQ(deletionRequests(), std::vector<std::string> {profilesFile("123.yaml").toStdString()});
}

// A refused deletion surfaces as an exception from shakingStore, which finish rethrows here with
// the kernel's text unchanged.
TEST_F(StoreActionTest, PruningFailsWithTheKernelsErrorText)
{
    createStoreContainer();
    writeFile(profilesFile("a.yaml"));
    writeFile(profilesFile("b.yaml"));
    kernel.refuse(ActionMethod::deleteFile, "permission denied");

    try {
        finish(store()->shakingStore());
        // Reached only when finish returns normally; without it a pruning that swallowed the error
        // would pass.
        ADD_FAILURE() << "pruning did not fail";
    } catch (const std::exception& error) {
        EXPECT_STREQ(error.what(), "permission denied");
    }
    // Both deletions were asked for before the failure was reported.
    EXPECT_EQ(deletionRequests().size(), 2u);
}

// Fills each kind of stored data first, so that the checks after the clear cannot pass on
// something that was empty from the start.
TEST_F(StoreActionTest, ClearingLeavesAFirstStartAndEndsTheApp)
{
    createStoreContainer();
    auto keep = state().listen(patchClashConfigProvider, [](const auto*, const auto&) {});
    ASSERT_TRUE(settings.saveConfig(state().read(configProvider)));
    settings.setVersion();
    // Written straight to the raw store, past Preferences, so the clear has to empty the whole
    // store and not just the configuration and version.
    rawSettings->setString("accel_token", "secret");
    state().notifier(profilesProvider)->setAndReorder({stored(1)});
    drain();
    ASSERT_TRUE(QFileInfo::exists(paths.databasePath()));
    writeFile(paths.getProfilePath(1));
    writeFile(paths.getProvidersDirPath(1) + QStringLiteral("/rules/list.yaml"));
    writeFile(paths.getScriptPath(3));
    // Taken before the clear, since afterwards there is nothing left to list. Folders are
    // included, because the kernel is asked to delete them as well as the files.
    std::set<std::string> entries;
    QDirIterator listing(
        paths.profilesPath(), QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (listing.hasNext())
        entries.insert(listing.next().toStdString());
    ASSERT_EQ(entries.size(), 5u); // 1.yaml, providers, providers/1, providers/1/rules, its list.yaml
    // A change just before the clear must not come back after it.
    setPort(4321);
    store()->savePreferencesDebounce();

    finish(store()->handleClear());
    // The exit is awaited separately, as it may come after handleClear itself has finished.
    ASSERT_TRUE(settleAll([&] { return exits == 1; }));
    // Longer than the 600 ms wait, so a save left over from before the clear would fire now and
    // put port 4321 back into the emptied store.
    timers.advance(1s);

    EXPECT_TRUE(rawSettings->values().empty()) << rawSettings->values().dump();
    EXPECT_EQ(settings.getConfigMap(), std::nullopt);
    EXPECT_EQ(settings.getVersion(), 0);
    EXPECT_FALSE(QFileInfo::exists(paths.databasePath()));
    EXPECT_EQ(deletionSet(), entries);
    EXPECT_TRUE(QDir(paths.profilesPath()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot));
    // The scripts stay.
    EXPECT_TRUE(QFileInfo::exists(paths.getScriptPath(3)));
    EXPECT_TRUE(log.contains(LogLevel::info, "clear preferences"));
}

// Clear Data while no kernel is up (it ended, or is still being brought up): the run ends first,
// and the profile files go without asking a kernel that could not answer.
TEST_F(StoreActionTest, ClearingWithNoKernelUpDeletesWithoutAskingOne)
{
    createStoreContainer();
    state().notifier(profilesProvider)->setAndReorder({stored(1)});
    drain();
    writeFile(paths.getProfilePath(1));
    writeFile(paths.getProvidersDirPath(1) + QStringLiteral("/rules/list.yaml"));
    // The kernel has to be down before the clear starts; emptying the record afterwards leaves
    // only what the clear itself sends.
    kernel.connected = false;
    state().notifier(coreActionProvider)->kernelEnded("core done", false);
    kernel.sent.clear();

    finish(store()->handleClear());
    ASSERT_TRUE(settleAll([&] { return exits == 1; }));
    EXPECT_TRUE(deletionRequests().empty());
    // With no request sent, an empty folder shows that the app removed the files and folders
    // itself.
    EXPECT_TRUE(QDir(paths.profilesPath()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot));
    EXPECT_FALSE(QFileInfo::exists(paths.databasePath()));
    EXPECT_TRUE(setup()->closing()) << "no run starts any more";
    // The missing kernel is not reported to the user as a failed clear.
    EXPECT_TRUE(messages.notes.empty());
}

} // namespace
} // namespace quenzit::test
