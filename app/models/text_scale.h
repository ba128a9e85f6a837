#pragma once

#include <string>

#include "common/json/json_reader.h"

namespace quenzit {

// The text scale of the theme section.
struct TextScale {
    bool enable = false;
    double scale = 1.0;

    bool operator==(const TextScale&) const = default;

    static TextScale fromJson(const Json& json, const std::string& path = {});
};

Json toJson(const TextScale& textScale);

} // namespace quenzit
