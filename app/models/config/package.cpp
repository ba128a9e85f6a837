/*
 * Builds the one-line diagnostic text of a Package; the stream operator delegates to toString, so
 * both forms stay identical.
 */
#include "models/config/package.h"

#include "models/record/record_text.h"

#include <ostream>

namespace quenzit {

std::string toString(const Package& package)
{
    using namespace record_text;
    // Fields are listed by hand, so a new member does not show up until it is added here.
    return recordText("Package", field("packageName", package.packageName), field("label", package.label),
        field("system", package.system), field("lastUpdateTime", package.lastUpdateTime));
}

std::ostream& operator<<(std::ostream& out, const Package& package)
{
    return out << toString(package);
}

} // namespace quenzit
