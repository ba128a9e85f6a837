#pragma once

#include "common/log/log.h"
#include "models/record/record_text.h"

#include <string>
#include <vector>

namespace quenzit {

// What the log page shows; the page keeps it itself.
struct LogsState {
    std::vector<Log> logs; // oldest first
    std::vector<std::string> keywords; // chips picked by tapping a value of an entry
    std::string query; // the page's search text
    bool autoScrollToEnd = true;

    bool operator==(const LogsState&) const = default;

    // The entries that pass the keywords and the search text, in order. A keyword must equal
    // the level's stored name exactly ("info", never "Info"); the search text, lower-cased but
    // not trimmed, must occur in the lower-cased text or in the level's name.
    std::vector<Log> list() const;
};

inline std::string toString(const LogsState& s)
{
    using namespace record_text;
    return recordText("LogsState", field("logs", s.logs), field("keywords", s.keywords),
        field("query", s.query), field("autoScrollToEnd", s.autoScrollToEnd));
}

} // namespace quenzit
