#pragma once

#include "common/json/json_reader.h"
#include "enum/action_method.h"
#include "models/record/result.h"

#include <optional>
#include <string>

namespace quenzit {

// A kernel reply; an event when its id is the empty text.
struct ActionResult {
    ActionMethod method = ActionMethod::message;
    Json data;
    std::optional<std::string> id;
    ResultType code = ResultType::success;

    bool isEvent() const { return id && id->empty(); }
    bool operator==(const ActionResult&) const = default;

    static ActionResult fromJson(const Json& json, const std::string& path = "ActionResult");
    // The same, with the "data" moved out of the message instead of copied.
    static ActionResult fromJson(Json&& json, const std::string& path = "ActionResult");
};

// {"method", "data", "id", "code"} in this order, "code" as 0 or -1.
Json toJson(const ActionResult& result);

// Success gives the data; anything else an error carrying the data as text ("null" for none).
Result<Json> toResult(const ActionResult& result);

} // namespace quenzit
