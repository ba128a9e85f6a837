#include "models/file_info.h"

#include "common/number_utils.h"

namespace quenzit {

std::string getDesc(
    const FileInfo& info, const std::function<std::string(const TimeAgo&)>& timeAgoText, const Clock& clock)
{
    return traffic(static_cast<double>(info.size)).show() + "  \u00B7  "
        + timeAgoText(getLastUpdateTimeDesc(info.lastModified, clock));
}

} // namespace quenzit
