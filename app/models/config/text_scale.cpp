/*
 * Stores the user's text scale as read and limits it only when the effective factor is computed.
 */
#include "models/config/text_scale.h"

namespace quenzit {

TextScale TextScale::fromJson(const Json& json, const std::string& path)
{
    const JsonReader reader(json, path);
    const TextScale defaults;
    return TextScale {
        .enable = reader.boolean("enable", defaults.enable),
        .scale = reader.number("scale", defaults.scale),
    };
}

Json toJson(const TextScale& textScale)
{
    Json json = Json::object();
    json["enable"] = textScale.enable;
    json["scale"] = textScale.scale;
    return json;
}

double effectiveTextScaleFactor(const TextScale& textScale, double platformFactor)
{
    // The clamp covers both sources: an enabled scale of 2.0 gives 1.4, and with the switch off a
    // platform factor of 0.5 gives 0.8.
    return clampTextScale(textScale.enable ? textScale.scale : platformFactor);
}

} // namespace quenzit
