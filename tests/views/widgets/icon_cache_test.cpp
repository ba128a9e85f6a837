// The icon file cache and one icon view's loader against a loopback server that counts requests.
#include "common/http/qt_http_client.h"
#include "common/time/fake_clock.h"
#include "database/database.h"
#include "providers/icon_file_cache.h"

#include "await_task.h"
#include "local_http_server.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>

namespace quenzit {
namespace {

// Runs this thread's event loop until `done` holds or ten seconds have passed. `done` is asked
// once more at the end, even after it held, so it must bear being called repeatedly.
template <class F> bool spinUntil(F done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QThread::msleep(1);
    }
    return done();
}

// Spins long enough for any answer already sent to arrive.
void settle()
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 150) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QThread::msleep(1);
    }
}

// A file that cannot be opened reads as empty, so a wait on a file's content simply tries again.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Each test gets its own folder, server and fake clock. The caches and loaders are locals of the
// test body, so they are gone before the members they refer to.
class IconCacheTest : public ::testing::Test {
protected:
    IconCacheTest() { server.setReply({200, {}, "first"}); }

    // Only the path is made here, not the folder, which lets a test check that nothing created it.
    QString folder() const { return dir.filePath(QStringLiteral("icons")); }
    std::unique_ptr<IconFileCache> makeCache(std::size_t capacity = 200)
    {
        return std::make_unique<IconFileCache>(folder(), http, clock, capacity);
    }
    std::unique_ptr<IconFileLoader> makeLoader(IconFileCache& cache)
    {
        // The first callback notes addresses downloaded for the first time, the second each file
        // the loader reports. Both lists are shared by all loaders of a test.
        return std::make_unique<IconFileLoader>(
            cache, [this](const QString& url) { recorded.append(url); },
            [this](const QString& file) { files.append(file); });
    }
    QString url(const char* path) const { return server.url(QString::fromLatin1(path)).toString(); }

    QTemporaryDir dir;
    test::LocalHttpServer server;
    QtHttpClient http {[] { return QStringLiteral("test"); }};
    FakeClock clock;
    QStringList recorded;
    QStringList files;
};

TEST_F(IconCacheTest, FirstViewDownloadsOnceAValidCopyIsReusedAndAnExpiredOneShowsFirst)
{
    auto cache = makeCache();
    auto first = makeLoader(*cache);
    first->load(url("/a.png"));
    ASSERT_TRUE(spinUntil([&] { return !first->file().isEmpty(); }));
    EXPECT_EQ(server.requests().size(), 1);
    EXPECT_EQ(recorded, QStringList {url("/a.png")});
    EXPECT_EQ(readAll(first->file()), "first");

    // A second view while the copy is valid: delivered at once, no request, no record.
    auto second = makeLoader(*cache);
    second->load(url("/a.png"));
    // No event loop runs between load() and this check, so the file has to be there when load()
    // returns.
    EXPECT_EQ(second->file(), first->file());
    settle();
    EXPECT_EQ(server.requests().size(), 1);
    EXPECT_EQ(recorded.size(), 1);

    // Expired: the old copy shows at once, then the fresh download replaces its content; the
    // refresh is no first download, so nothing is recorded.
    clock.advance(std::chrono::hours(24 * 31));
    server.setReply({200, {}, "fresh"});
    auto third = makeLoader(*cache);
    // Drops what the first two views reported, so that the count below is the third view's alone.
    files.clear();
    third->load(url("/a.png"));
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(readAll(third->file()), "first");
    // The request count alone is not enough: the server sees the request before the new content is
    // on disk.
    ASSERT_TRUE(
        spinUntil([&] { return server.requests().size() == 2 && readAll(third->file()) == "fresh"; }));
    EXPECT_EQ(recorded.size(), 1);

    // The index outlives the cache object: a new one on the same folder serves the copy.
    auto reopened = makeCache();
    auto fourth = makeLoader(*reopened);
    fourth->load(url("/a.png"));
    EXPECT_EQ(readAll(fourth->file()), "fresh");
    // Time for a request that should not come: the count must still be 2 afterwards.
    settle();
    EXPECT_EQ(server.requests().size(), 2);
}

TEST_F(IconCacheTest, TextsThatAreNoWebAddressNeverReachTheCache)
{
    auto cache = makeCache();
    auto loader = makeLoader(*cache);
    for (const char* text : {"", "file:///etc/passwd", "qrc:/qt/qml/Quenzit/qml/Main.qml", "ftp://host/a.png",
             "data:image/png;base64,iVBORw0KGgo=", "not a url"}) {
        loader->load(QString::fromLatin1(text));
        EXPECT_TRUE(loader->file().isEmpty()) << text;
    }
    // The refusal must hold later as well, so a request started late would show up in the checks
    // below.
    settle();
    EXPECT_EQ(cache->downloadCount(), 0);
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_TRUE(recorded.isEmpty());
    EXPECT_FALSE(QDir(folder()).exists());
}

TEST_F(IconCacheTest, ALateFileForAnOldAddressNeverReplacesTheNewOne)
{
    auto cache = makeCache();
    auto loader = makeLoader(*cache);
    // While the server holds its answers both downloads stay open, so the one for /old.png can
    // finish after the view has moved on to /new.png.
    server.hold();
    loader->load(url("/old.png"));
    loader->load(url("/new.png"));
    ASSERT_TRUE(spinUntil([&] { return server.requests().size() == 2; }));
    server.release();
    ASSERT_TRUE(spinUntil([&] { return !loader->file().isEmpty(); }));
    settle();
    // A cached file's name ends in the SHA-256 of its address in lower-case hex, which tells whose
    // picture a reported path is. Empty reports are passed over in the loop, as they name no file.
    const QString newName = QString::fromLatin1(
        QCryptographicHash::hash(url("/new.png").toUtf8(), QCryptographicHash::Sha256).toHex());
    for (const auto& file : files) {
        if (!file.isEmpty()) {
            EXPECT_TRUE(file.endsWith(newName)) << file.toStdString();
        }
    }

    // Cleared while the download runs: the placeholder stays.
    server.hold();
    loader->load(url("/third.png"));
    loader->load({});
    ASSERT_TRUE(spinUntil([&] { return server.requests().size() == 3; }));
    server.release();
    // Three counts /old.png, /new.png and /third.png: the last download still counts although its
    // view was cleared before the answer.
    ASSERT_TRUE(spinUntil([&] { return cache->downloadCount() == 3; }));
    settle();
    EXPECT_TRUE(loader->file().isEmpty());
}

TEST_F(IconCacheTest, ViewsWaitingForOneAddressShareItsDownload)
{
    auto cache = makeCache();
    auto one = makeLoader(*cache);
    auto two = makeLoader(*cache);
    // Holding the answer keeps the first download running when the second view asks, so sharing is
    // tested and not the reuse of a finished copy.
    server.hold();
    one->load(url("/shared.png"));
    two->load(url("/shared.png"));
    ASSERT_TRUE(spinUntil([&] { return server.requests().size() == 1; }));
    server.release();
    ASSERT_TRUE(spinUntil([&] { return !one->file().isEmpty() && !two->file().isEmpty(); }));
    EXPECT_EQ(server.requests().size(), 1);
    EXPECT_EQ(recorded.size(), 1);
}

TEST_F(IconCacheTest, AFailedDownloadLeavesThePlaceholderAndRecordsNothing)
{
    auto cache = makeCache();
    auto loader = makeLoader(*cache);
    server.setReply({404, {}, "missing"});
    loader->load(url("/gone.png"));
    ASSERT_TRUE(spinUntil([&] { return server.requests().size() == 1; }));
    // The request has only reached the server by now; the 404 still needs time to come back before
    // the checks mean anything.
    settle();
    EXPECT_TRUE(loader->file().isEmpty());
    EXPECT_TRUE(recorded.isEmpty());
}

TEST_F(IconCacheTest, TheLeastRecentlyUsedFileGoesBeyondTheCapacity)
{
    // Room for two files: storing /3.png pushes out /1.png, the one used longest ago, and leaves
    // /2.png and /3.png.
    auto cache = makeCache(2);
    auto loader = makeLoader(*cache);
    QStringList paths;
    for (const char* path : {"/1.png", "/2.png", "/3.png"}) {
        loader->load(url(path));
        // This relies on load() emptying file() for a new address; otherwise the previous picture
        // would end the wait at once.
        ASSERT_TRUE(spinUntil([&] { return !loader->file().isEmpty(); }));
        paths.append(loader->file());
        // The fake clock stands still by itself, so each file needs this step to get a later time
        // of use than the one before.
        clock.advance(std::chrono::seconds(1));
    }
    EXPECT_FALSE(QFile::exists(paths[0]));
    EXPECT_TRUE(QFile::exists(paths[1]));
    EXPECT_TRUE(QFile::exists(paths[2]));
}

TEST(IconRecordTest, AFirstDownloadIsLoggedAndRecordedOnce)
{
    QTemporaryDir dir;
    // Declared after the folder, the database is destroyed first and its file is closed before the
    // folder is removed.
    db::Database database({[p = dir.filePath(QStringLiteral("db.sqlite")).toStdString()] { return p; }, {}});
    ::testing::internal::CaptureStdout();
    recordDownloadedIcon(QStringLiteral("https://example.org/a.png"), database);
    recordDownloadedIcon(QStringLiteral("https://example.org/a.png"), database);
    // The capture ends right after the two calls, so the log line has to be written before they
    // return, without waiting for the database.
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("The icon has been recorded: https://example.org/a.png"), std::string::npos);
    // Each record is a look-up and then a write, so wait for the first row rather than a fixed
    // time, then give a second write the time to land before counting.
    const auto stored = [&] {
        // Each call runs a fresh query and waits for its answer, so the spin below sees rows as
        // they land.
        return testkit::awaitTask(database.select({"SELECT url FROM icon_records", {}})).size();
    };
    ASSERT_TRUE(spinUntil([&] { return stored() > 0; }));
    settle();
    EXPECT_EQ(stored(), 1u);
}

} // namespace
} // namespace quenzit
