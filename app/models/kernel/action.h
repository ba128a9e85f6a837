#pragma once

#include "common/json/json_reader.h"
#include "enum/action_method.h"

#include <string>

namespace quenzit {

// A request to the kernel. The app only ever writes requests.
struct Action {
    ActionMethod method = ActionMethod::message;
    Json data; // the argument; null when the method takes none
    std::string id; // method name, "#", then a unique text

    bool operator==(const Action&) const = default;
};

// {"method", "data", "id"} in this order.
Json toJson(const Action& action);

} // namespace quenzit
