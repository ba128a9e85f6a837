#pragma once

#include "models/record/record_text.h"
#include "models/screens/app_bar_search_state.h"

#include <optional>
#include <string>

namespace quenzit {

// The app bar of the page frame; no search state on pages without search.
struct AppBarState {
    std::optional<AppBarSearchState> searchState;

    bool operator==(const AppBarState&) const = default;
};

inline std::string toString(const AppBarState& s)
{
    using namespace record_text;
    return recordText("AppBarState", field("searchState", s.searchState));
}

} // namespace quenzit
