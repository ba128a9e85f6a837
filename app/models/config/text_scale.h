#pragma once

#include <string>

#include "common/json/json_reader.h"
#include "common/view/text_scale.h"

namespace quenzit {

// The text scale of the theme section.
struct TextScale {
    bool enable = false;
    double scale = 1.0;

    bool operator==(const TextScale&) const = default;

    static TextScale fromJson(const Json& json, const std::string& path = {});
};

Json toJson(const TextScale& textScale);

// The text scale the theme applies: the user's own while it is switched on, else the platform's,
// clamped to 0.8 to 1.4.
double effectiveTextScaleFactor(const TextScale& textScale, double platformFactor = defaultTextScaleFactor());

} // namespace quenzit
