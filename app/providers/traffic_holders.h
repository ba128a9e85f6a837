#pragma once

// A run's measurements: how long proxying has run, the per-second traffic and its totals, and the
// connection records.

#include "common/collections/fixed_list.h"
#include "models/kernel/tracker_info.h"
#include "models/kernel/traffic.h"
#include "state/state.h"

#include <cstdint>
#include <optional>

namespace quenzit {

// Milliseconds since proxying started; null while stopped.
class RunTime : public AutoDisposeNotifierMixin<std::optional<std::int64_t>> {
public:
    std::optional<std::int64_t> build() override { return std::nullopt; }
};
inline const NotifierProvider<RunTime> runTimeProvider {"runTimeProvider", Lifetime::keepAlive};

// Per-second speed samples.
class Traffics : public AutoDisposeNotifierMixin<Shared<FixedList<Traffic>>> {
public:
    Shared<FixedList<Traffic>> build() override { return Shared(FixedList<Traffic>(0)); }
    void addTraffic(Traffic traffic);
    void clear();
};
inline const NotifierProvider<Traffics> trafficsProvider {"trafficsProvider", Lifetime::keepAlive};

class TotalTraffic : public AutoDisposeNotifierMixin<Traffic> {
public:
    Traffic build() override { return {}; }
};
inline const NotifierProvider<TotalTraffic> totalTrafficProvider {
    "totalTrafficProvider", Lifetime::keepAlive};

// Connection records, newest last.
class Requests : public AutoDisposeNotifierMixin<Shared<FixedList<TrackerInfo>>> {
public:
    Shared<FixedList<TrackerInfo>> build() override { return Shared(FixedList<TrackerInfo>(0)); }
    void addRequest(TrackerInfo request);
};
inline const NotifierProvider<Requests> requestsProvider {"requestsProvider", Lifetime::keepAlive};

} // namespace quenzit
