#pragma once

#include "common/json/json_reader.h"

#include <cstdint>
#include <optional>
#include <string>

namespace quenzit {

// One delay-test result: milliseconds, -1 failed, 0 while testing.
struct Delay {
    std::string name;
    std::string url;
    std::optional<std::int64_t> value;

    bool operator==(const Delay&) const = default;

    static Delay fromJson(const Json& json, const std::string& path = "Delay");
};

Json toJson(const Delay& delay);

} // namespace quenzit
