#pragma once

#include "models/record/record_text.h"
#include "models/record/shared_function.h"

#include <optional>
#include <string>

namespace quenzit {

// One input of the common value dialogs.
struct Field {
    std::string label;
    std::string value; // the initial text; empty when adding
    // An error message for an invalid text, nothing for a valid one. Unset: every text is valid.
    SharedFunction<std::optional<std::string>(const std::string&)> validator;

    bool operator==(const Field&) const = default;
};

inline std::string toString(const Field& s)
{
    using namespace record_text;
    return recordText(
        "Field", field("label", s.label), field("value", s.value), field("validator", s.validator));
}

} // namespace quenzit
