/*
 * Supports the geo-data rows: the table of items, their addresses and file details, the decision
 * on an edited address, and the update request to the kernel. A GeoItem ties these together, since
 * its key selects the address, its fileName the file on disk, and its label goes into the request
 * with the file name. Apart from that constant table no state is kept here.
 */
#include "core/settings/geo_resources.h"

#include "common/text/text_utils.h"
#include "core/kernel/core_controller.h"
#include "l10n/current_app_localizations.h"
#include "models/kernel/update_geo_data_params.h"
#include "providers/global_state.h"

#include <QDir>
#include <QFileInfo>

#include <stdexcept>

namespace quenzit {

namespace {

std::string geoTimeAgoText(const TimeAgo& ago)
{
    const AppLocalizations& messages = currentAppLocalizations();
    const QString key = QString::fromStdString(ago.key);
    // "justNow" is a plain message, while the other keys need the count to choose a plural form. A
    // key the catalogue lacks is shown as the key itself.
    const std::optional<QString> text
        = ago.key == "justNow" ? messages.text(key) : messages.plural(key, ago.count);
    return (text ? *text : key).toStdString();
}

} // namespace

const std::vector<GeoItem>& geoItems()
{
    static const std::vector<GeoItem> items = {
        {"GEOIP", "geoip", "GEOIP.dat"},
        {"GEOSITE", "geosite", "GEOSITE.dat"},
        {"MMDB", "mmdb", "GEOIP.metadb"},
        {"ASN", "asn", "ASN.mmdb"},
    };
    return items;
}

std::optional<std::string> geoAddress(const GeoXUrl& urls, const std::string& key)
{
    // Going through JSON lets a string choose the member. A value that is not a string, such as
    // null, counts as no address.
    const Json json = toJson(urls);
    const auto found = json.find(key);
    if (found == json.end() || !found->is_string()) {
        return std::nullopt;
    }
    return found->get<std::string>();
}

std::optional<std::string> defaultGeoAddress(const std::string& key)
{
    return geoAddress(GeoXUrl {}, key);
}

std::optional<FileInfo> geoFileInfo(const QString& homeDir, const std::string& fileName)
{
    const QFileInfo file(QDir(homeDir).filePath(QString::fromStdString(fileName)));
    if (!file.exists() || !file.isFile() || !file.isReadable()) {
        return std::nullopt;
    }
    return FileInfo {file.size(), file.lastModified()};
}

std::string geoFileLine(const std::optional<FileInfo>& info, const Clock& clock)
{
    return info ? getDesc(*info, geoTimeAgoText, clock) : std::string {};
}

GeoUrlDecision decideGeoUrl(const std::optional<std::string>& result, const std::string& current)
{
    // Equality is tested before the form, so confirming an unchanged address is never refused,
    // even if that address is not a valid URL.
    if (!result || *result == current) {
        return GeoUrlDecision::nothing;
    }
    return isUrl(*result) ? GeoUrlDecision::store : GeoUrlDecision::invalid;
}

bool geoUrlOffersReset(const std::string& start, const std::optional<std::string>& defaultAddress)
{
    return defaultAddress && *defaultAddress != start;
}

// The item is taken by value so that it lives in the coroutine across the wait. The controller is
// a reference and must outlive the task.
QCoro::Task<> updateGeoDataItem(CoreController& controller, GeoItem item)
{
    auto asking = controller.updateGeoDataReply(UpdateGeoDataParams {item.label, item.fileName});
    const std::optional<std::string> reply = co_await std::move(asking);
    // There are three outcomes: no reply raises ShownError, a reply with text raises that text,
    // and an empty reply is success.
    if (!reply) {
        throw ShownError(AppLocalizations().coreNoAnswer(), kGeoDataNoReplyText);
    }
    if (!reply->empty()) {
        throw std::runtime_error(*reply);
    }
}

} // namespace quenzit
