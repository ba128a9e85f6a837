#pragma once

#include "models/record/record_text.h"
#include "models/record/shared_function.h"

#include <optional>
#include <string>

namespace quenzit {

// A page's search in the app bar.
struct AppBarSearchState {
    // Called with the text on every change of the search field, and with empty text when the
    // field is cleared or search mode is left.
    SharedFunction<void(const std::string&)> onSearch;
    bool autoAddSearch = true; // the page frame adds a search button
    // Absent outside search mode, empty text inside it; the typed text goes to onSearch only.
    std::optional<std::string> query;

    bool operator==(const AppBarSearchState&) const = default;
};

inline std::string toString(const AppBarSearchState& s)
{
    using namespace record_text;
    return recordText("AppBarSearchState", field("onSearch", s.onSearch),
        field("autoAddSearch", s.autoAddSearch), field("query", s.query));
}

} // namespace quenzit
