/*
 * Prints a Package as text for diagnostics, with the stream operator going through toString so
 * that both forms stay the same; a new field has to be added here by hand.
 */
#include "models/package.h"

#include "models/record_print.h"

#include <ostream>

namespace quenzit {

std::string toString(const Package& package)
{
    return RecordPrinter("Package")
        .field("packageName", package.packageName)
        .field("label", package.label)
        .field("system", package.system)
        .field("lastUpdateTime", package.lastUpdateTime)
        .str();
}

std::ostream& operator<<(std::ostream& out, const Package& package)
{
    return out << toString(package);
}

} // namespace quenzit
