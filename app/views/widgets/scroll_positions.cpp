/*
 * Keeps offsets in one map shared by all instances for the whole process: save overwrites the
 * entry for a key, saved reads it, and no entry is removed.
 */
#include "views/widgets/scroll_positions.h"

#include <map>

namespace quenzit {
namespace {
std::map<QString, double>& keptScrollOffsets()
{
    static std::map<QString, double> offsets;
    return offsets;
}
} // namespace

QVariant ScrollPositions::saved(const QString& key) const
{
    const auto found = keptScrollOffsets().find(key);
    return found == keptScrollOffsets().end() ? QVariant() : QVariant(found->second);
}

void ScrollPositions::save(const QString& key, double offset)
{
    keptScrollOffsets()[key] = offset;
}

} // namespace quenzit
