#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quenzit {

// What an icon text of a proxy group asks for. Only http and https are fetched: a profile is
// remote text, and "file:" or "qrc:" would otherwise have the network layer read local files.
enum class IconSourceKind { empty, embedded, network, refused };

struct IconSource {
    IconSourceKind kind = IconSourceKind::empty;
    QByteArray bytes; // embedded: the decoded Base64 payload
    QString url; // network: the URL as given
};

// Empty text: empty. A decodable Base64 payload: embedded (never reaches the cache). Otherwise
// the text is a URL: network for http and https, refused (the placeholder) for anything else.
IconSource classifyIconSource(const QString& src);

// The icon file cache's book-keeping, apart from its files: which URL is stored under which file
// name, until when the copy is valid, and which entries go first when the cache is full (the
// least recently used).
class IconCacheIndex {
public:
    static constexpr std::int64_t kDefaultValidMs = 30LL * 24 * 3600 * 1000;
    static constexpr std::size_t kDefaultCapacity = 200;

    struct Entry {
        std::string fileName;
        std::int64_t validUntilMs = 0;
        std::int64_t lastUseMs = 0;
    };
    struct Hit {
        std::string fileName;
        bool expired = false;
    };

    explicit IconCacheIndex(std::size_t capacity = kDefaultCapacity, std::int64_t validMs = kDefaultValidMs);

    // The cached copy of `url`, if any, marked as used now.
    std::optional<Hit> lookup(const std::string& url, std::int64_t nowMs);
    // Records a fresh download of `url`; returns its file name and the file names of the entries
    // dropped to stay within the capacity (their files are to be deleted).
    std::pair<std::string, std::vector<std::string>> store(const std::string& url, std::int64_t nowMs);
    std::size_t size() const { return entries_.size(); }
    // The entries by URL, for saving the index; `restore` puts a saved one back.
    const std::map<std::string, Entry>& entries() const { return entries_; }
    void restore(const std::string& url, Entry entry) { entries_[url] = std::move(entry); }

private:
    std::size_t capacity_;
    std::int64_t validMs_;
    std::map<std::string, Entry> entries_;
};

} // namespace quenzit
