#pragma once

#include "common/time/clock.h"
#include "models/config/geox_url.h"
#include "models/screens/file_info.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace quenzit {

class CoreController;

// One geo-data file of the kernel: the label (also the kernel's geo type), the key of its
// download address in GeoXUrl, and its file name in the home directory.
struct GeoItem {
    std::string label;
    std::string key;
    std::string fileName;

    bool operator==(const GeoItem&) const = default;
};

// The four files in the order the resources screen lists them.
const std::vector<GeoItem>& geoItems();

// The address at `key` of the JSON form of the addresses; none for a key that has none.
std::optional<std::string> geoAddress(const GeoXUrl& urls, const std::string& key);
// The built-in default address at `key`.
std::optional<std::string> defaultGeoAddress(const std::string& key);

// The size and last change of `fileName` in the home directory; none when it is missing or not
// a readable file.
std::optional<FileInfo> geoFileInfo(const QString& homeDir, const std::string& fileName);
// The row's file line: the size and age of the file in the catalogue's words, empty without one.
std::string geoFileLine(const std::optional<FileInfo>& info, const Clock& clock = systemClock());

// What the address dialog's result does: nothing (dismissed or unchanged), a refusal with
// "Invalid url", or storing the text.
enum class GeoUrlDecision { nothing, invalid, store };
GeoUrlDecision decideGeoUrl(const std::optional<std::string>& result, const std::string& current);
// The text of the refusal.
inline constexpr const char* kInvalidGeoUrlText = "Invalid url";
// Whether the dialog offers Reset: a default exists and the starting address differs from it.
bool geoUrlOffersReset(const std::string& start, const std::optional<std::string>& defaultAddress);

// Logged when the kernel gives no reply to an update (none running, or a time-out), which is not
// a success; the user reads the catalogue's coreNoAnswer.
inline constexpr const char* kGeoDataNoReplyText = "The kernel did not answer the geo data update";
// Asks the kernel to update the item's file now. Raises the kernel's error text, or a ShownError
// with kGeoDataNoReplyText as its detail when no reply came.
QCoro::Task<> updateGeoDataItem(CoreController& controller, GeoItem item);

} // namespace quenzit
