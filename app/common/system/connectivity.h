#pragma once

#include "enum/enum_table.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quenzit {

QUENZIT_ENUM(ConnectivityResult, bluetooth, wifi, ethernet, mobile, none, vpn, other);

// The kinds of connection that are active, each once, in the enumeration's order; [none] when
// there is no connection.
using ConnectivityReport = std::vector<ConnectivityResult>;

// "[wifi, ethernet]".
std::string toString(const ConnectivityReport& report);
bool hasKind(const ConnectivityReport& report, ConnectivityResult kind);

// The platform's connectivity reports. Runs on the UI thread.
class ConnectivityService {
public:
    using Handler = std::function<void(const ConnectivityReport& report)>;

    virtual ~ConnectivityService() = default;

    // Reports the current kinds soon after starting, then again whenever they change (only then).
    virtual void start(Handler handler) = 0;
    virtual void stop() = 0;
};

// The app's service: the adapter list and its change notifications on Windows; here the shell
// control's "connectivity" list.
std::unique_ptr<ConnectivityService> makeConnectivityService();

} // namespace quenzit
