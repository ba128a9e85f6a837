#pragma once

#include "common/time/clock.h"

#include <QDateTime>

#include <string>

namespace quenzit {

// The clock's current time as a local date-time.
QDateTime localDateTime(const Clock& clock = systemClock());

// "yyyy-MM-dd" of a local date-time.
std::string show(const QDateTime& moment);
// "yyyy-MM-dd HH:mm:ss" of a local date-time, 24-hour clock.
std::string showFull(const QDateTime& moment);
bool isBeforeNow(const QDateTime& moment, const Clock& clock = systemClock());

// How long ago a moment was, as a message key of the catalogue ("yearsAgo", "monthsAgo",
// "daysAgo", "hoursAgo", "minutesAgo" or "justNow") and the count it takes (0 for "justNow").
// The screens turn it into the localized text.
struct TimeAgo {
    std::string key;
    long long count = 0;

    bool operator==(const TimeAgo&) const = default;
};
TimeAgo getLastUpdateTimeDesc(const QDateTime& moment, const Clock& clock = systemClock());
// The same for a difference in milliseconds (now minus the moment; negative for the future).
TimeAgo timeAgo(long long elapsedMs);

} // namespace quenzit
