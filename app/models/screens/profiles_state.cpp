/*
 * Works out how many profile columns fit a content width.
 */
#include "models/screens/profiles_state.h"

#include <algorithm>
#include <cmath>

namespace quenzit {

int ProfilesState::columnsFor(double contentWidth)
{
    constexpr double kColumnWidth = 280;
    if (!(contentWidth >= kColumnWidth)) // also a NaN width
        return 1;
    // A width of 900 gives 900 / 280 = 3.2 and so 3 columns; 559 still gives 1.
    return std::max(1, static_cast<int>(std::floor(contentWidth / kColumnWidth)));
}

} // namespace quenzit
