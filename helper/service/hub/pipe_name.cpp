/*
 * Accepts a fixed prefix followed by one to four decimal digits and refuses everything else.
 */
#include "pipe_name.h"

#include <string_view>

namespace quenzit::helper {

bool isKernelPipeName(const std::string& arg)
{
    static constexpr std::string_view kPrefix = "\\\\.\\pipe\\VorlaneCore_";
    const std::string_view text(arg);
    if (!text.starts_with(kPrefix))
        return false;
    const auto number = text.substr(kPrefix.size());
    if (number.empty() || number.size() > 4)
        return false;
    // A lone 0 passes while 007 fails, so each number has just one accepted spelling.
    if (number.size() > 1 && number.front() == '0')
        return false;
    for (char c : number) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

} // namespace quenzit::helper
