#pragma once

#include "models/kernel/tracker_info.h"

#include <string>
#include <vector>

namespace quenzit {

// The row's second line: the age, then the process text when there is one, then the traffic,
// each pair joined by " · ". The age comes localised from the caller.
std::string trackerSourceText(const std::string& ageText, const TrackerInfo& info);
// What follows the age and its " · ": the process text and " · " when there is one, then the
// traffic. The age changes by the minute, the rest with the record.
std::string trackerSourceRest(const TrackerInfo& info);

// "1.5KB ↑ 2MB ↓" of the record's upload and download.
std::string trackerTrafficText(const TrackerInfo& info);

// One label and value of the detail sheet. The label is a message key; for the chain entry the
// value is empty and the chains are shown as chips.
struct TrackerDetailEntry {
    std::string labelKey;
    std::string value;
    bool chains = false;

    bool operator==(const TrackerDetailEntry&) const = default;
};

// Every entry the record has, in the order of the sheet; entries without a value are left out
// except those that are always shown (creation time, network type, rule, traffic, chains).
std::vector<TrackerDetailEntry> trackerDetailEntries(const TrackerInfo& info);

} // namespace quenzit
