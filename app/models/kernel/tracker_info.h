#pragma once

#include <iosfwd>
#include <string>

#include "common/json/json_reader.h"
#include "models/kernel/metadata.h"

#include <QDateTime>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quenzit {

// One connection as the kernel reports it.
struct TrackerInfo {
    std::string id;
    std::int64_t upload = 0;
    std::int64_t download = 0;
    QDateTime start;
    Metadata metadata;
    std::vector<std::string> chains;
    std::string rule; // the kind of the rule that matched
    std::string rulePayload; // and its payload
    std::optional<std::int64_t> downloadSpeed;
    std::optional<std::int64_t> uploadSpeed;

    bool operator==(const TrackerInfo&) const = default;

    // "id", "start", "metadata", "chains", "rule" and "rulePayload" are required.
    static TrackerInfo fromJson(const Json& json, const std::string& path = {});
};

Json toJson(const TrackerInfo& info);

// The process, with its uid in parentheses when it is not 0: "chrome.exe(1000)".
std::string progressText(const TrackerInfo& info);

// network://host/destinationIP:port, leaving out whichever of host and address is empty.
std::string desc(const TrackerInfo& info);

// The printed form for diagnostics: the record's name and every field in declaration order.
std::string toString(const TrackerInfo& info);
std::ostream& operator<<(std::ostream& out, const TrackerInfo& info);

} // namespace quenzit
