/*
 * Converts the theme section to and from JSON in two grades of strictness. The tolerant reader
 * wraps the strict one and swaps any read error for a default section, and the nested text scale
 * is delegated to TextScale.
 */
#include "models/config/theme_props.h"

namespace quenzit {

ThemeProps ThemeProps::fromJson(const Json& json, const std::string& path)
{
    const JsonReader reader(json, path);
    const ThemeProps defaults;
    ThemeProps theme;
    // Assigned without a fallback, so a missing key replaces the built-in default colour with no
    // colour at all.
    theme.primaryColor = reader.optionalInteger("primaryColor");
    // The callback reads each element as an integer and receives that element's path, so an error
    // can point at the entry at fault.
    theme.primaryColors = reader.list<std::int64_t>(
        "primaryColors", [](const Json& value, const std::string& at) { return readJsonInteger(value, at); },
        defaults.primaryColors);
    theme.themeMode = reader.enumByName("themeMode", defaults.themeMode);
    theme.schemeVariant = reader.enumByName("schemeVariant", defaults.schemeVariant);
    theme.pureBlack = reader.boolean("pureBlack", defaults.pureBlack);
    if (const Json* textScale = reader.find("textScale")) {
        theme.textScale = TextScale::fromJson(*textScale, reader.keyPath("textScale"));
    }
    return theme;
}

ThemeProps ThemeProps::safeFromJson(const Json& json)
{
    if (json.is_null())
        return ThemeProps {};
    try {
        // One bad member discards the rest: a text in "pureBlack" also loses a valid
        // "primaryColor". Exceptions other than JsonReadError still pass through.
        return fromJson(json);
    } catch (const JsonReadError&) {
        return ThemeProps {};
    }
}

Json toJson(const ThemeProps& theme)
{
    Json json = Json::object();
    json["primaryColor"] = optionalJson(theme.primaryColor);
    json["primaryColors"] = theme.primaryColors;
    json["themeMode"] = enumNameJson(theme.themeMode);
    json["schemeVariant"] = enumNameJson(theme.schemeVariant);
    json["pureBlack"] = theme.pureBlack;
    json["textScale"] = toJson(theme.textScale);
    return json;
}

} // namespace quenzit
