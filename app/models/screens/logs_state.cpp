/*
 * Filters the log entries in one pass, keywords first and search text second, and copies those
 * that pass.
 */
#include "models/screens/logs_state.h"

#include "models/record/text_match.h"

#include <algorithm>

namespace quenzit {

std::vector<Log> LogsState::list() const
{
    const std::string key = lowerText(query);
    std::vector<Log> result;
    for (const Log& log : logs) {
        const std::string_view level = enumName(log.logLevel);
        // With no keywords all_of is true and the entry goes on. An entry has one level, so two
        // different keywords together let nothing through.
        const bool keywordsPass = std::all_of(
            keywords.begin(), keywords.end(), [&](const std::string& word) { return word == level; });
        if (!keywordsPass)
            continue;
        if (containsText(lowerText(log.payload), key) || containsText(level, key))
            result.push_back(log);
    }
    return result;
}

} // namespace quenzit
