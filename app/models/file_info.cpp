/*
 * Produces the display line and the diagnostic text of a FileInfo.
 */
#include "models/file_info.h"

#include "models/record_print.h"

#include <ostream>

#include "common/text/number_utils.h"

namespace quenzit {

std::string getDesc(
    const FileInfo& info, const std::function<std::string(const TimeAgo&)>& timeAgoText, const Clock& clock)
{
    // The caller supplies the wording of the age and the clock it is measured against, which keeps
    // language and current time out of this function.
    return traffic(static_cast<double>(info.size)).show() + "  \u00B7  "
        + timeAgoText(getLastUpdateTimeDesc(info.lastModified, clock));
}

std::string toString(const FileInfo& info)
{
    return RecordPrinter("FileInfo").field("size", info.size).field("lastModified", info.lastModified).str();
}

std::ostream& operator<<(std::ostream& out, const FileInfo& info)
{
    return out << toString(info);
}

} // namespace quenzit
