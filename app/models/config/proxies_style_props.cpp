/*
 * Reads and writes the display style of the proxies page, five enumerations stored by name. Null
 * input yields the defaults; otherwise a default style supplies the fallback for each key.
 */
#include "models/config/proxies_style_props.h"

namespace quenzit {

ProxiesStyleProps ProxiesStyleProps::fromJson(const Json& json, const std::string& path)
{
    if (json.is_null())
        return ProxiesStyleProps {};
    const JsonReader reader(json, path);
    const ProxiesStyleProps defaults;
    // The initialisers must keep the declaration order of the struct.
    return ProxiesStyleProps {
        .type = reader.enumByName("type", defaults.type),
        .sortType = reader.enumByName("sortType", defaults.sortType),
        .layout = reader.enumByName("layout", defaults.layout),
        .iconStyle = reader.enumByName("iconStyle", defaults.iconStyle),
        .cardType = reader.enumByName("cardType", defaults.cardType),
    };
}

Json toJson(const ProxiesStyleProps& style)
{
    Json json = Json::object();
    // enumNameJson mirrors enumByName in the reader, so both must change together if the stored
    // form changes.
    json["type"] = enumNameJson(style.type);
    json["sortType"] = enumNameJson(style.sortType);
    json["layout"] = enumNameJson(style.layout);
    json["iconStyle"] = enumNameJson(style.iconStyle);
    json["cardType"] = enumNameJson(style.cardType);
    return json;
}

} // namespace quenzit
