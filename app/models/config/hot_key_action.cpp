/*
 * Converts a hot key between HotKeyAction and JSON, storing the action and modifiers by name, and
 * renders it as text.
 */
#include "models/config/hot_key_action.h"

namespace quenzit {

HotKeyAction HotKeyAction::fromJson(const Json& json, const std::string& path)
{
    const JsonReader reader(json, path);
    HotKeyAction hotKey;
    hotKey.action = reader.requiredEnumByName<HotAction>("action");
    hotKey.key = reader.optionalInteger("key");
    // Each element is read with its own path, so an unknown modifier name is reported at its
    // position and fails the whole hot key.
    const auto modifiers
        = reader.list<KeyboardModifier>("modifiers", [](const Json& value, const std::string& at) {
              return readJsonEnumName<KeyboardModifier>(value, at);
          });
    hotKey.modifiers.insert(modifiers.begin(), modifiers.end());
    return hotKey;
}

Json toJson(const HotKeyAction& hotKey)
{
    Json json = Json::object();
    json["action"] = enumNameJson(hotKey.action);
    json["key"] = optionalJson(hotKey.key);
    Json modifiers = Json::array();
    for (KeyboardModifier modifier : hotKey.modifiers)
        modifiers.push_back(enumNameJson(modifier));
    json["modifiers"] = std::move(modifiers);
    return json;
}

std::string toString(const HotKeyAction& hotKey)
{
    std::string out = "HotKeyAction(action: " + std::string(enumName(hotKey.action))
        + ", key: " + (hotKey.key ? std::to_string(*hotKey.key) : "null") + ", modifiers: [";
    bool first = true;
    for (KeyboardModifier modifier : hotKey.modifiers) {
        // The separator goes before each modifier but the first, so two give "[a, b]" and none
        // gives "[]".
        if (!first)
            out += ", ";
        out += enumName(modifier);
        first = false;
    }
    return out + "])";
}

} // namespace quenzit
