/*
 * Prints the grouping input as one text record, first packing the report's proxies and name list
 * into a JSON object so that they pass as one field.
 */
#include "models/proxies/compute_groups_state.h"

#include "models/record/record_text.h"

namespace quenzit {

std::string toString(const ComputeGroupsState& s)
{
    using namespace record_text;
    const Json proxiesData = {{"proxies", s.proxiesData.proxies}, {"all", s.proxiesData.all}};
    return recordText("ComputeGroupsState", field("proxiesData", proxiesData), field("sortType", s.sortType),
        field("delayMap", s.delayMap), field("selectedMap", s.selectedMap),
        field("defaultTestUrl", s.defaultTestUrl));
}

} // namespace quenzit
