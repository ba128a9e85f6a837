#pragma once

#include "common/log/log.h"
#include "models/kernel/delay.h"
#include "models/kernel/tracker_info.h"

#include <string>

namespace quenzit {

// Observer of kernel events; each call gets its own freshly decoded record.
class CoreEventListener {
public:
    virtual ~CoreEventListener() = default;

    virtual void onLog(const Log& line) = 0;
    virtual void onDelay(const Delay& delay) = 0;
    virtual void onRequest(const TrackerInfo& connection) = 0;
    // A provider that finished loading.
    virtual void onLoaded(const std::string& providerName) = 0;
    virtual void onCrash(const std::string& message) = 0;
};

} // namespace quenzit
