#pragma once

#include "common/json/json_reader.h"
#include "enum/action_method.h"

namespace quenzit {

// An unsolicited kernel message, carried in the "data" of a reply whose id is empty.
struct CoreEvent {
    CoreEventType type = CoreEventType::log;
    Json data;

    bool operator==(const CoreEvent&) const = default;

    static CoreEvent fromJson(const Json& json, const std::string& path = "CoreEvent");
    // The same, with the "data" moved out instead of copied.
    static CoreEvent fromJson(Json&& json, const std::string& path = "CoreEvent");
};

Json toJson(const CoreEvent& event);

} // namespace quenzit
