#pragma once

#include "models/record/record_text.h"
#include "models/record/shared_function.h"

#include <string>

namespace quenzit {

// One button of an adaptive sheet's app bar: an action, or the close or back button.
struct IconButtonData {
    std::string icon; // the glyph's Material Design name; compared by value
    SharedFunction<void()> onPressed;

    bool operator==(const IconButtonData&) const = default;
};

inline std::string toString(const IconButtonData& s)
{
    using namespace record_text;
    return recordText("IconButtonData", field("icon", s.icon), field("onPressed", s.onPressed));
}

} // namespace quenzit
