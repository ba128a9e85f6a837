/*
 * Persists the main window's geometry and works out the size to open it with.
 */
#include "models/config/window_props.h"

namespace quenzit {

WindowProps WindowProps::fromJson(const Json& json, const std::string& path)
{
    if (json.is_null())
        return WindowProps {};
    const JsonReader reader(json, path);
    // A missing side is read as 0, which windowSize treats as unset.
    return WindowProps {
        .width = reader.number("width", 0),
        .height = reader.number("height", 0),
        .top = reader.optionalNumber("top"),
        .left = reader.optionalNumber("left"),
    };
}

Json toJson(const WindowProps& window)
{
    Json json = Json::object();
    json["width"] = window.width;
    json["height"] = window.height;
    json["top"] = optionalJson(window.top);
    json["left"] = optionalJson(window.left);
    return json;
}

WindowSize windowSize(const WindowProps& window)
{
    // Both sides are replaced together: a stored 800 by 0 opens at 1024 by 768, not 800 by 768.
    if (window.width <= 0 || window.height <= 0)
        return WindowSize {1024, 768};
    return WindowSize {window.width, window.height};
}

} // namespace quenzit
