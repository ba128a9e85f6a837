/*
 * Decides how an icon text is to be loaded, and keeps the index of downloaded icons. A lookup
 * refreshes an entry's last use, which store reads to choose what to drop; neither touches files,
 * so the caller deletes those that store names. Times are milliseconds supplied by the caller.
 */
#include "common/view/icon_source.h"

#include "common/text/text_utils.h"

#include <QCryptographicHash>
#include <QUrl>

#include <algorithm>

namespace quenzit {

IconSource classifyIconSource(const QString& src)
{
    IconSource source;
    if (src.isEmpty())
        return source;
    // Base64 is tried before the URL parse, so a text that decodes is not examined as an address.
    if (auto bytes = getBase64(src.toStdString())) {
        source.kind = IconSourceKind::embedded;
        source.bytes = std::move(*bytes);
        return source;
    }
    const QUrl url(src, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && !url.host().isEmpty()) {
        source.kind = IconSourceKind::network;
        source.url = src;
    } else {
        source.kind = IconSourceKind::refused;
    }
    return source;
}

IconCacheIndex::IconCacheIndex(std::size_t capacity, std::int64_t validMs)
    : capacity_(std::max<std::size_t>(capacity, 1))
    , validMs_(validMs)
{ }

std::optional<IconCacheIndex::Hit> IconCacheIndex::lookup(const std::string& url, std::int64_t nowMs)
{
    const auto found = entries_.find(url);
    if (found == entries_.end())
        return std::nullopt;
    // An expired copy is still returned, flagged, and counts as used; its validity is extended
    // only by store.
    found->second.lastUseMs = nowMs;
    return Hit {found->second.fileName, found->second.validUntilMs < nowMs};
}

std::pair<std::string, std::vector<std::string>> IconCacheIndex::store(
    const std::string& url, std::int64_t nowMs)
{
    // The file name is the URL's digest, so it is safe as a name whatever the URL holds.
    const std::string fileName
        = QCryptographicHash::hash(QByteArray::fromStdString(url), QCryptographicHash::Sha256)
              .toHex()
              .toStdString();
    entries_[url] = Entry {fileName, nowMs + validMs_, nowMs};
    std::vector<std::string> dropped;
    while (entries_.size() > capacity_) {
        auto oldest = entries_.end();
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            // The URL just stored is passed over. Since the capacity is at least 1, being over it
            // means another entry exists, so oldest is valid after the scan. With capacity 2 and
            // last uses 10 and 20, a third URL drops the entry used at 10.
            if (it->first != url
                && (oldest == entries_.end() || it->second.lastUseMs < oldest->second.lastUseMs))
                oldest = it;
        }
        dropped.push_back(oldest->second.fileName);
        entries_.erase(oldest);
    }
    return {fileName, dropped};
}

} // namespace quenzit
