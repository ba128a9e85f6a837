/*
 * Passes the measurement as a callback, so a name already cached need not be measured.
 */
#include "common/view/measure.h"

#include "common/collections/collection_utils.h"

namespace quenzit {

double Measure::height(const std::string& name, TextStyleRole role)
{
    return updateCacheValue(heights_, name, [&] { return measureHeight_(role, textScaleFactor_); });
}

} // namespace quenzit
