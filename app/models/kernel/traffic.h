#pragma once

#include <iosfwd>
#include <string>

#include "common/json/json_reader.h"

#include <string>

namespace quenzit {

// An up and down pair of byte counts: a one-second sample of the rate, or running totals. The
// kernel may send either integers or reals; both are kept as numbers.
struct Traffic {
    double up = 0;
    double down = 0;

    bool operator==(const Traffic&) const = default;

    // Missing or null values read as 0.
    static Traffic fromJson(const Json& json, const std::string& path = {});
};

// Whole numbers are written as integers, as the kernel sends them.
Json toJson(const Traffic& traffic);

// Both amounts as shown: "1.5KB ↑ 2MB ↓".
std::string desc(const Traffic& traffic);

// The printed form for diagnostics: the record's name and every field in declaration order.
std::string toString(const Traffic& traffic);
std::ostream& operator<<(std::ostream& out, const Traffic& traffic);

} // namespace quenzit
