/*
 * Answers text heights through a cache, with the measuring passed in as a callback.
 */
#include "common/measure.h"

#include "common/collection_utils.h"

namespace quenzit {

double Measure::height(const std::string& name, TextStyleRole role)
{
    // The key is `name` alone, without role or scale factor, so one name should stay with one
    // role.
    return updateCacheValue(heights_, name, [&] { return measureHeight_(role, textScaleFactor_); });
}

} // namespace quenzit
