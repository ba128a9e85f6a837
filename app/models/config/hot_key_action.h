#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "common/json/json_reader.h"
#include "enum/keyboard_modifier.h"
#include "enum/settings_enums.h"

namespace quenzit {

// One global hotkey binding. It takes effect only with a key and at least one modifier; no key
// and no modifiers stands for an unbound action.
struct HotKeyAction {
    HotAction action = HotAction::start; // required in JSON
    // USB HID usage code of the physical key.
    std::optional<std::int64_t> key;
    std::set<KeyboardModifier> modifiers;

    bool operator==(const HotKeyAction&) const = default;

    // "action" must name a HotAction; every modifier must name a KeyboardModifier.
    static HotKeyAction fromJson(const Json& json, const std::string& path = {});
};

// Modifiers are written as a list of names.
Json toJson(const HotKeyAction& hotKey);

// "HotKeyAction(action: start, key: 4, modifiers: [alt, shift])".
std::string toString(const HotKeyAction& hotKey);

} // namespace quenzit
