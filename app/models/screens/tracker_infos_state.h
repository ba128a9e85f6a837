#pragma once

#include "models/kernel/tracker_info.h"
#include "models/record/record_text.h"

#include <string>
#include <vector>

namespace quenzit {

// What the connection page and the request page show; each page keeps its own.
struct TrackerInfosState {
    std::vector<TrackerInfo> trackerInfos;
    std::vector<std::string> keywords; // chips picked by tapping a value of an entry
    std::string query; // the page's search text
    bool autoScrollToEnd = true;

    bool operator==(const TrackerInfosState&) const = default;

    // The connections that pass the keywords and the search text, in order. Every keyword must
    // be one of the chains or the process, exactly. The lower-cased search text must occur in
    // the network, host, process or the chains joined together, compared with the search text
    // trimmed, or in the destination address, compared with it untrimmed.
    std::vector<TrackerInfo> list() const;
    // The same connections, pointing into `trackerInfos` (no copies; for work off the UI thread).
    std::vector<const TrackerInfo*> passing() const;
};

inline std::string toString(const TrackerInfosState& s)
{
    using namespace record_text;
    return recordText("TrackerInfosState", field("trackerInfos", s.trackerInfos),
        field("keywords", s.keywords), field("query", s.query), field("autoScrollToEnd", s.autoScrollToEnd));
}

} // namespace quenzit
