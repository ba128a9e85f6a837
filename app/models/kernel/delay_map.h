#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace quenzit {

// Test URL, then proxy name, to the last delay the kernel reported for that pair (milliseconds,
// -1 failed, 0 testing, absent when the report carried none).
using DelayMap = std::map<std::string, std::map<std::string, std::optional<std::int64_t>>>;

} // namespace quenzit
