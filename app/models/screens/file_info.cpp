/*
 * Turns a file's size and age into one display line, and both raw values into a diagnostic text.
 */
#include "models/screens/file_info.h"

#include "models/record/record_text.h"

#include <ostream>

#include "common/text/number_utils.h"

namespace quenzit {

std::string getDesc(
    const FileInfo& info, const std::function<std::string(const TimeAgo&)>& timeAgoText, const Clock& clock)
{
    // The conversion to double is exact up to 2^53 bytes. The age is worked out against the given
    // clock, so a fixed clock gives a repeatable text.
    return traffic(static_cast<double>(info.size)).show() + "  \u00B7  "
        + timeAgoText(getLastUpdateTimeDesc(info.lastModified, clock));
}

std::string toString(const FileInfo& info)
{
    using namespace record_text;
    return recordText("FileInfo", field("size", info.size), field("lastModified", info.lastModified));
}

std::ostream& operator<<(std::ostream& out, const FileInfo& info)
{
    return out << toString(info);
}

} // namespace quenzit
