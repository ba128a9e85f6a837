#pragma once

#include "common/http/http_client.h"
#include "common/time/clock.h"
#include "common/view/icon_source.h"
#include "state/stream.h"

#include <QString>

#include <functional>
#include <memory>

namespace quenzit {

namespace db {
class Database;
}

// The process-wide file cache of network icons. Each URL's download is kept as a file in the cache
// folder together with its valid-until time; the index (a small JSON file beside the downloads)
// survives restarts, and the least recently used entries go once the capacity is exceeded.
class IconFileCache {
public:
    IconFileCache(QString folder, HttpClient& http, const Clock& clock = systemClock(),
        std::size_t capacity = IconCacheIndex::kDefaultCapacity,
        std::int64_t validMs = IconCacheIndex::kDefaultValidMs);
    ~IconFileCache();
    IconFileCache(const IconFileCache&) = delete;
    IconFileCache& operator=(const IconFileCache&) = delete;

    // The files of `url`: the cached copy first when there is one, then, when there is none or it
    // has expired, the fresh download; then the stream ends. A failed read counts as no copy and a
    // failed download delivers nothing more; neither is reported. `onDownloaded` runs once a
    // download succeeded that no readable copy preceded. Downloads of one URL running at the same
    // time are shared: one request, every waiting listener gets the file, and `onDownloaded` runs
    // for the listener that started it. Cancelling the subscription drops later deliveries.
    Stream<QString> getFileStreamV2(const QString& url, std::function<void()> onDownloaded = {});

    // Requests sent so far (for tests and the benchmark).
    int downloadCount() const;

    struct State;

private:
    std::shared_ptr<State> state_;
};

// The cache of the running app in its folder under the app's home, made on first use.
IconFileCache& iconFileCache();
// Tests and the gallery hand in their own; nullptr returns to the app's.
void setIconFileCache(IconFileCache* cache);

// What a first download of an icon does: the log line, then the record in the icon table, which
// is not waited for.
void recordDownloadedIcon(const QString& url, db::Database& database);

// The state of one icon view that shows a network picture: the current file (empty while the
// placeholder shows) and the running subscription. Texts other than http and https addresses
// never reach the cache. A file arriving for an address no longer shown is dropped.
class IconFileLoader {
public:
    using OnFile = std::function<void(const QString& file)>;
    using OnDownloaded = std::function<void(const QString& url)>;

    IconFileLoader(IconFileCache& cache, OnDownloaded onDownloaded, OnFile onFile);

    void load(const QString& url);
    const QString& url() const { return url_; }
    const QString& file() const { return file_; }

private:
    void setFile(const QString& file);

    IconFileCache& cache_;
    OnDownloaded onDownloaded_;
    OnFile onFile_;
    QString url_;
    QString file_;
    StreamSubscription subscription_;
};

} // namespace quenzit
