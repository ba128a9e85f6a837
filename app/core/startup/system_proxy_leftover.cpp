/*
 * Undoes a system proxy that an earlier run left set, going by two facts: the port in that run's
 * mark and the system's current setting. The proxy is stopped only when both agree; otherwise at
 * most the mark is dropped.
 */
#include "core/startup/system_proxy_leftover.h"

namespace quenzit {

SystemProxyLeftover::SystemProxyLeftover(proxy_plugin::Proxy& proxy, SystemProxyReader& reader, ShellLog log)
    : proxy_(proxy)
    , reader_(reader)
    , log_(std::move(log))
{ }

SystemProxyLeftover& SystemProxyLeftover::instance()
{
    static SystemProxyLeftover leftover(proxy_plugin::Proxy::instance(), systemProxyReader());
    return leftover;
}

QCoro::Task<> SystemProxyLeftover::clear()
{
    const std::optional<int> port = proxy_.markedPort();
    if (!port) {
        proxy_.dropMark(); // none, or one that cannot be read
        co_return;
    }
    const std::optional<SystemProxySetting> setting = reader_.current();
    // Without the setting nobody can tell whose proxy is active, so both it and the mark are left
    // alone and the next start can decide.
    if (!setting) {
        log_.app(LogLevel::warning, "system proxy left by an earlier run: the setting cannot be read");
        co_return;
    }
    const std::string portText = std::to_string(*port);
    if (!setting->enabled || !pointsAtLocalPort(setting->server, *port)) {
        proxy_.dropMark();
        co_return;
    }
    log_.app(LogLevel::warning, "clearing the system proxy an earlier run left at port " + portText);
    log_.diagnostic(DiagnosticLogLevel::warning, kDiagnosticModule, "system proxy leftover port=" + portText);
    try {
        auto stopping = proxy_.stopProxy();
        const std::optional<bool> answer = co_await std::move(stopping);
        // An empty optional also differs from true, so both "false" and "null" are logged as
        // failures. The mark is not dropped here in either case.
        if (answer != true) {
            const std::string text = answer ? "false" : "null";
            log_.app(LogLevel::warning, "clearing the leftover system proxy answered " + text);
            log_.diagnostic(
                DiagnosticLogLevel::warning, kDiagnosticModule, "system proxy leftover clear result=" + text);
        }
    } catch (const std::exception& error) {
        log_.app(
            LogLevel::warning, std::string("clearing the leftover system proxy failed: ") + error.what());
        log_.diagnostic(DiagnosticLogLevel::warning, kDiagnosticModule,
            std::string("system proxy leftover clear error=") + error.what());
    }
}

} // namespace quenzit
