#pragma once

#include "common/system/system_proxy_reader.h"
#include "core/shell/proxy_plugin.h"
#include "core/shell/shell_log.h"

#include <QCoro/QCoroTask>

namespace quenzit {

// A start-up step, run right after the single-instance lock: a run that died with the system
// proxy set (killed, crashed, power lost) left it pointing at a port nobody serves, which cuts
// the user off the network. When the mark of that run is there and the system proxy still points
// at this machine's loopback on the marked port, it is cleared; when it points elsewhere,
// someone else's proxy stays and only the mark goes.
class SystemProxyLeftover {
public:
    static constexpr std::string_view kDiagnosticModule = "ProxySwitch";

    SystemProxyLeftover(proxy_plugin::Proxy& proxy, SystemProxyReader& reader, ShellLog log = {});

    static SystemProxyLeftover& instance();

    // Completes once the stop has been answered (or at once when there is nothing to do). Failures
    // are logged, and the mark then stays for the next start.
    QCoro::Task<> clear();

private:
    proxy_plugin::Proxy& proxy_;
    SystemProxyReader& reader_;
    ShellLog log_;
};

} // namespace quenzit
