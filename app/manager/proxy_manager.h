#pragma once

#include "core/shell/proxy_plugin.h"
#include "core/shell/shell_log.h"
#include "models/runtime/proxy_state.h"
#include "state/stream.h"

#include <QCoro/QCoroTask>

#include <deque>
#include <memory>
#include <optional>

namespace quenzit {

// Keeps the operating system's proxy in step with the derived proxy state: pointed at the
// kernel's mixed port while started, not paused and the system-proxy setting is on, cleared
// otherwise. Every change of the state becomes one request, sent only after the previous one has
// been answered; none is merged or dropped, and a failed one does not stop the next.
class ProxyManager {
public:
    static constexpr std::string_view kDiagnosticModule = "ProxySwitch";

    // `states` delivers the current state at once when listened to, then every change.
    ProxyManager(Stream<ProxyState> states, SystemProxyControl& proxy, ShellLog log = {});
    ~ProxyManager();
    ProxyManager(const ProxyManager&) = delete;
    ProxyManager& operator=(const ProxyManager&) = delete;

    // Requests waiting behind the one outstanding.
    std::size_t queued() const;

    // "[a, b]".
    static std::string bypassText(const std::vector<std::string>& bypass);

private:
    struct Chain;
    static QCoro::Task<> drain(std::shared_ptr<Chain> chain);
    static QCoro::Task<> updateProxy(std::shared_ptr<Chain> chain, ProxyState state);

    std::shared_ptr<Chain> chain_;
    StreamSubscription subscription_;
};

} // namespace quenzit
