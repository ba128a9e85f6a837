/*
 * Formats a report as a bracketed list and searches it for a kind.
 */
#include "common/system/connectivity.h"

#include <algorithm>

namespace quenzit {

std::string toString(const ConnectivityReport& report)
{
    std::string text = "[";
    for (std::size_t i = 0; i < report.size(); ++i) {
        // The separator precedes each entry but the first; an empty report gives "[]".
        if (i > 0)
            text += ", ";
        text += enumName(report[i]);
    }
    return text + "]";
}

bool hasKind(const ConnectivityReport& report, ConnectivityResult kind)
{
    return std::find(report.begin(), report.end(), kind) != report.end();
}

} // namespace quenzit
