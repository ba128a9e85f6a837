#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/json/json_reader.h"
#include "enum/theme_enums.h"
#include "models/config/text_scale.h"

namespace quenzit {

inline constexpr std::int64_t kDefaultPrimaryColor = 0xFF03A9F4;

// The theme section of the settings record. Colours are 32-bit ARGB values.
struct ThemeProps {
    // Null follows the operating system's accent colour.
    std::optional<std::int64_t> primaryColor = kDefaultPrimaryColor;
    std::vector<std::int64_t> primaryColors {
        0xFF795548, 0xFF03A9F4, 0xFFFFFF00, 0xFFBBC9CC, 0xFFABD397, 0xFFD8C0C3, 0xFF665390};
    ThemeMode themeMode = ThemeMode::system;
    SchemeVariant schemeVariant = SchemeVariant::content;
    bool pureBlack = false;
    TextScale textScale;

    bool operator==(const ThemeProps&) const = default;

    // Strict. A stored section without "primaryColor" has none (follows the system), unlike the
    // default section.
    static ThemeProps fromJson(const Json& json, const std::string& path = {});
    // Null or any fault gives the default section whole.
    static ThemeProps safeFromJson(const Json& json);
};

Json toJson(const ThemeProps& theme);

} // namespace quenzit
