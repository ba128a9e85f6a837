#pragma once

#include "enum/enum_table.h"

#include <cstdint>
#include <optional>
#include <string>

namespace quenzit {

// The platform's light or dark appearance.
QUENZIT_ENUM(Brightness, light, dark);

// The style of the platform's system bars (status and navigation bar). Desktop platforms have
// none, so every member stays unset there and the default style is the platform's own.
struct SystemUiOverlayStyle {
    std::optional<std::uint32_t> statusBarColor; // ARGB
    std::optional<Brightness> statusBarIconBrightness;
    std::optional<std::uint32_t> systemNavigationBarColor; // ARGB
    std::optional<Brightness> systemNavigationBarIconBrightness;

    bool operator==(const SystemUiOverlayStyle&) const = default;
};

std::string toString(const SystemUiOverlayStyle& style);

} // namespace quenzit
