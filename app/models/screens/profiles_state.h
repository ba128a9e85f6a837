#pragma once

#include "models/profile/profile.h"
#include "models/record/record_text.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quenzit {

struct ProfilesState {
    std::vector<Profile> profiles; // in their stored order
    std::optional<std::int64_t> currentProfileId;
    int columns = 1;

    bool operator==(const ProfilesState&) const = default;

    // One profile column per whole 280 logical pixels of content width, at least one.
    static int columnsFor(double contentWidth);
};

inline std::string toString(const ProfilesState& s)
{
    using namespace record_text;
    return recordText("ProfilesState", field("profiles", s.profiles),
        field("currentProfileId", s.currentProfileId), field("columns", s.columns));
}

} // namespace quenzit
