#pragma once

#include <iosfwd>
#include <string>

#include "common/time/clock.h"
#include "common/time/date_time_utils.h"

#include <QDateTime>

#include <cstdint>
#include <functional>
#include <string>

namespace quenzit {

// A file as the profile editor and the geodata list show it.
struct FileInfo {
    std::int64_t size = 0; // bytes
    QDateTime lastModified;

    bool operator==(const FileInfo&) const = default;
};

// The size as shown, "  ·  ", and how long ago the file changed in the words `timeAgoText` gives
// for the message key and count (the screens pass their catalogue lookup).
std::string getDesc(const FileInfo& info, const std::function<std::string(const TimeAgo&)>& timeAgoText,
    const Clock& clock = systemClock());

// The printed form for diagnostics: the record's name and every field in declaration order.
std::string toString(const FileInfo& info);
std::ostream& operator<<(std::ostream& out, const FileInfo& info);

} // namespace quenzit
