/*
 * Serves network icons from files on disk and fetches missing or expired ones, one request per URL
 * however many listeners wait. IconFileLoader::load listens to getFileStreamV2, which looks up the
 * index, hands over an existing copy and, if needed, joins or starts a download. The download
 * updates the index, writes the file, saves the index and then calls the waiting listeners.
 * Streams and downloads share one State, which may therefore outlive the cache object. No lock
 * guards it, so all of this has to run on one thread.
 */
#include "providers/icon_file_cache.h"

#include "common/files/app_path.h"
#include "common/files/atomic_file.h"
#include "common/http/qt_http_client.h"
#include "common/log/common_print.h"
#include "common/time/run_detached.h"
#include "database/database.h"
#include "database/icon_records_dao.h"
#include "providers/database_lists.h"

#include <QFile>
#include <QFileInfo>

#include <nlohmann/json.hpp>

#include <map>
#include <vector>

namespace quenzit {

namespace {

// Cannot clash with a restored icon name, since load() accepts only names made of hex digits.
constexpr const char* kIndexName = "index.json";

// The flag is shared with the listener's subscription: cancelling clears it, while the waiter
// itself stays queued until the download ends.
struct Waiter {
    std::shared_ptr<bool> alive;
    Stream<QString>::OnData onData;
};

} // namespace

// Owned jointly by the cache object, its streams and running downloads. The HTTP client and the
// clock are only referenced, so they must outlive the last download.
struct IconFileCache::State {
    QString folder;
    HttpClient& http;
    const Clock& clock;
    IconCacheIndex index;
    bool loaded = false;
    int downloads = 0;
    // The downloads under way, by URL, with the listeners waiting for each.
    std::map<std::string, std::vector<Waiter>> running;

    State(QString folderIn, HttpClient& httpIn, const Clock& clockIn, std::size_t capacity,
        std::int64_t validMs)
        : folder(std::move(folderIn))
        , http(httpIn)
        , clock(clockIn)
        , index(capacity, validMs)
    { }

    QString pathOf(const std::string& fileName) const
    {
        return folder + QLatin1Char('/') + QString::fromStdString(fileName);
    }

    // The saved index; an unreadable one counts as empty, and then the files it named are strays.
    void load()
    {
        if (loaded)
            return;
        // Set before reading, so a missing or broken index is not read again on every request.
        loaded = true;
        QFile file(folder + QLatin1Char('/') + QLatin1String(kIndexName));
        if (!file.open(QIODevice::ReadOnly))
            return;
        // With exceptions off, a syntax error yields a discarded value, which is not an object and
        // so fails the next check.
        const auto json = nlohmann::json::parse(file.readAll().toStdString(), nullptr, false);
        if (!json.is_object())
            return;
        for (const auto& [url, entry] : json.items()) {
            // A malformed entry is skipped by itself; the others are still restored.
            if (!entry.is_object() || !entry.contains("file") || !entry["file"].is_string())
                continue;
            IconCacheIndex::Entry restored;
            restored.fileName = entry["file"].get<std::string>();
            // Only the index's own names are trusted as file names: digests in hex.
            if (restored.fileName.find_first_not_of("0123456789abcdef") != std::string::npos)
                continue;
            // A missing time reads as 0, the start of the epoch.
            restored.validUntilMs = entry.value("validUntil", std::int64_t {0});
            restored.lastUseMs = entry.value("lastUse", std::int64_t {0});
            index.restore(url, std::move(restored));
        }
    }

    void save()
    {
        nlohmann::json json = nlohmann::json::object();
        for (const auto& [url, entry] : index.entries())
            json[url] = {
                {"file", entry.fileName}, {"validUntil", entry.validUntilMs}, {"lastUse", entry.lastUseMs}};
        // Serializing sits inside the try block too. A failure costs only persistence: the index
        // in memory goes on working.
        try {
            replaceFileAtomically(folder + QLatin1Char('/') + QLatin1String(kIndexName),
                QByteArray::fromStdString(json.dump()), false);
        } catch (const std::exception& failure) {
            commonPrint().log(
                std::string("icon cache index not saved: ") + failure.what(), LogLevel::warning);
        }
    }
};

namespace {

// The flag is read right before each call, because one listener's callback may cancel another that
// comes later in the list.
void deliver(std::vector<Waiter>& waiters, const QString& file)
{
    for (auto& waiter : waiters) {
        if (*waiter.alive)
            waiter.onData(file);
    }
}

// Both arguments are taken by value, as nobody awaits this coroutine and its frame must keep them
// alive across the request.
QCoro::Task<void> download(std::shared_ptr<IconFileCache::State> state, std::string url)
{
    ++state->downloads;
    std::optional<QByteArray> body;
    try {
        HttpResponse response = co_await state->http.getBytes(QUrl(QString::fromStdString(url)));
        body = std::move(response.body);
    } catch (const std::exception&) {
        // A failed download ends the stream quietly; an expired copy stays on screen.
    }
    // The waiters are taken out before the result is examined. If the entry stayed after a
    // failure, later listeners would join a download that no longer runs. It also lets callbacks
    // request the same URL again without touching the list being delivered.
    auto waiters = std::move(state->running[url]);
    state->running.erase(url);
    if (!body)
        co_return;
    // Gives the name to write under, and the names of files that have fallen out of the index and
    // can be deleted.
    const auto [fileName, dropped] = state->index.store(url, state->clock.epochMilliseconds());
    const QString path = state->pathOf(fileName);
    try {
        replaceFileAtomically(path, *body, false);
    } catch (const std::exception& failure) {
        commonPrint().log(std::string("icon not cached: ") + failure.what(), LogLevel::warning);
        co_return;
    }
    // Should the process stop between deleting and saving, the old index names files that are
    // gone; getFileStreamV2 checks for that.
    for (const auto& gone : dropped)
        QFile::remove(state->pathOf(gone));
    state->save();
    // Comes last, so the file exists and the index has been saved, or its failure logged, before a
    // listener gets the path.
    deliver(waiters, path);
}

} // namespace

IconFileCache::IconFileCache(
    QString folder, HttpClient& http, const Clock& clock, std::size_t capacity, std::int64_t validMs)
    : state_(std::make_shared<State>(std::move(folder), http, clock, capacity, validMs))
{ }

IconFileCache::~IconFileCache() = default;

int IconFileCache::downloadCount() const
{
    return state_->downloads;
}

// The stream captures the shared state rather than this object, so it can be used after the cache
// is destroyed.
Stream<QString> IconFileCache::getFileStreamV2(const QString& url, std::function<void()> onDownloaded)
{
    return Stream<QString>([state = state_, key = url.toStdString(), onDownloaded](
                               Stream<QString>::OnData onData, Stream<QString>::OnError) {
        auto alive = std::make_shared<bool>(true);
        state->load();
        bool haveCopy = false;
        bool fresh = false;
        if (auto hit = state->index.lookup(key, state->clock.epochMilliseconds())) {
            const QString path = state->pathOf(hit->fileName);
            // An index entry whose file has vanished counts as no copy: both flags stay false and
            // the icon is downloaded as if new. An expired entry with its file is delivered and
            // then refreshed.
            if (QFileInfo(path).isFile()) {
                haveCopy = true;
                fresh = !hit->expired;
                onData(path);
            }
        }
        if (!fresh) {
            // Has to be read before running[key] below, which creates the entry and would make
            // every download look started.
            const bool started = state->running.count(key) > 0;
            Stream<QString>::OnData onFresh = onData;
            // A shared download is recorded once, by the listener that started it.
            if (!haveCopy && onDownloaded && !started) {
                // Wrapped into the delivery, so a cancelled listener skips the recording as well.
                onFresh = [onData, onDownloaded](QString file) {
                    onDownloaded();
                    onData(std::move(file));
                };
            }
            // Queued before the download starts, because a download that finishes without
            // suspending would otherwise find no waiters.
            state->running[key].push_back(Waiter {alive, std::move(onFresh)});
            if (!started)
                runDetached(download(state, key));
        }
        // Cancelling does not stop the request; its file still goes into the cache for the next
        // listener.
        return StreamSubscription([alive] { *alive = false; });
    });
}

namespace {
// Not owned: whoever installs a cache keeps it alive until it is replaced and no loader refers to
// it.
IconFileCache* installedCache = nullptr;
}

IconFileCache& iconFileCache()
{
    if (installedCache)
        return *installedCache;
    // Both live as long as the process: views may still hold subscriptions while it goes down.
    static auto* http = new QtHttpClient([] { return QStringLiteral("Quenzit"); });
    // Beside the database, not in the temporary folder, which is emptied at every start.
    static auto* cache
        = new IconFileCache(AppPath::instance().homeDirPath() + QStringLiteral("/icon_cache"), *http);
    return *cache;
}

// Affects later calls of iconFileCache() only; existing loaders keep the cache they were built
// with.
void setIconFileCache(IconFileCache* cache)
{
    installedCache = cache;
}

namespace {
// The table's accessor lives in the frame of the write, which nobody waits for.
QCoro::Task<void> putIconRecord(db::Database& database, std::string url)
{
    db::IconRecordsDao records(database);
    co_await records.putIfAbsent(std::move(url));
}
} // namespace

// The write holds only a reference, so the database must outlive it.
void recordDownloadedIcon(const QString& url, db::Database& database)
{
    commonPrint().log("The icon has been recorded: " + url.toStdString());
    runDetached(putIconRecord(database, url.toStdString()));
}

IconFileLoader::IconFileLoader(IconFileCache& cache, OnDownloaded onDownloaded, OnFile onFile)
    : cache_(cache)
    , onDownloaded_(std::move(onDownloaded))
    , onFile_(std::move(onFile))
{ }

// Reports changes only: clearing a loader that is already empty does not call onFile.
void IconFileLoader::setFile(const QString& file)
{
    if (file_ == file)
        return;
    file_ = file;
    if (onFile_)
        onFile_(file_);
}

// The address is stored first, so an onFile callback triggered by the clearing already sees the
// new url(). Clearing and cancelling come before the early return, so an empty or non-network
// address also removes the old picture and its pending delivery.
void IconFileLoader::load(const QString& url)
{
    url_ = url;
    setFile({});
    subscription_.cancel();
    if (url.isEmpty() || classifyIconSource(url).kind != IconSourceKind::network)
        return;
    // The address is captured by value because url_ may have changed when the download ends.
    // Without a handler an empty function is passed, which getFileStreamV2 tests for; a wrapper
    // around nothing would pass that test and throw when called.
    auto onDownloaded = onDownloaded_ ? std::function<void()>([notify = onDownloaded_, url] { notify(url); })
                                      : std::function<void()>();
    subscription_ = cache_.getFileStreamV2(url, std::move(onDownloaded)).listen([this](QString file) {
        setFile(file);
    });
}

} // namespace quenzit
