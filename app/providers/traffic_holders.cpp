/*
 * Each change stores an edited copy of the current list through setState, which tells listeners
 * only if the list counts as changed.
 */
#include "providers/traffic_holders.h"

namespace quenzit {

void Requests::addRequest(TrackerInfo request)
{
    setState(state().with([&](FixedList<TrackerInfo>& copy) { copy.add(std::move(request)); }));
}

void Traffics::addTraffic(Traffic traffic)
{
    setState(state().with([&](FixedList<Traffic>& copy) { copy.add(traffic); }));
}

void Traffics::clear()
{
    setState(state().with([](FixedList<Traffic>& copy) { copy.clear(); }));
}

} // namespace quenzit
