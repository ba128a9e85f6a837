/*
 * Filters connections by keywords and search text. The work is done once, in passing(), which
 * collects pointers; list() copies what they point to, so the two agree in content and order.
 */
#include "models/screens/tracker_infos_state.h"

#include "models/record/text_match.h"

#include <algorithm>

namespace quenzit {

namespace {

bool hasKeyword(const TrackerInfo& info, const std::string& word)
{
    return word == info.metadata.process
        || std::find(info.chains.begin(), info.chains.end(), word) != info.chains.end();
}

// The names are joined without a separator, so a search can match across a seam: "ab" followed by
// "cd" is found by "bc".
std::string joinedChains(const TrackerInfo& info)
{
    std::string joined;
    for (const std::string& chain : info.chains)
        joined += chain;
    return joined;
}

} // namespace

// The pointers lead into this object's own vector. They become invalid when trackerInfos is
// reallocated or the state is destroyed.
std::vector<const TrackerInfo*> TrackerInfosState::passing() const
{
    const std::string plainKey = lowerText(query);
    const std::string trimmedKey = trimmedText(plainKey);
    std::vector<const TrackerInfo*> result;
    result.reserve(trackerInfos.size());
    for (const TrackerInfo& info : trackerInfos) {
        const bool keywordsPass = std::all_of(keywords.begin(), keywords.end(),
            [&](const std::string& word) { return hasKeyword(info, word); });
        if (!keywordsPass)
            continue;
        // An empty trimmed key is in every text: nothing to lower-case.
        const Metadata& metadata = info.metadata;
        // The two keys differ only in outer blanks. For " 10.0" the host is searched for "10.0",
        // but the address for the text with its leading blank, which a plain address does not
        // contain. A query of blanks alone lets every entry that passed the keywords through.
        const bool matches = trimmedKey.empty() || containsText(lowerText(metadata.network), trimmedKey)
            || containsText(lowerText(metadata.host), trimmedKey)
            || containsText(lowerText(metadata.destinationIP), plainKey)
            || containsText(lowerText(metadata.process), trimmedKey)
            || containsText(lowerText(joinedChains(info)), trimmedKey);
        if (matches)
            result.push_back(&info);
    }
    return result;
}

std::vector<TrackerInfo> TrackerInfosState::list() const
{
    std::vector<TrackerInfo> result;
    for (const TrackerInfo* info : passing())
        result.push_back(*info);
    return result;
}

} // namespace quenzit
