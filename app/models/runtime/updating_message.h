#pragma once

#include "models/record/record_text.h"

#include <string>

namespace quenzit {

// One failure of a bulk update of profiles or providers.
struct UpdatingMessage {
    std::string label; // the profile's displayed label, or the provider's name
    std::string message;

    bool operator==(const UpdatingMessage&) const = default;
};

inline std::string toString(const UpdatingMessage& s)
{
    using namespace record_text;
    return recordText("UpdatingMessage", field("label", s.label), field("message", s.message));
}

} // namespace quenzit
