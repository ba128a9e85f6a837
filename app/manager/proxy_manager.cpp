/*
 * Turns a stream of proxy states into start and stop requests to the system proxy, strictly one at
 * a time. The listener drops a state equal to the one before it, queues the others and starts a
 * drain if none is running; the drain awaits each request before taking the next. The queue and
 * flags live in a shared Chain, which the drain co-owns, so a request in flight outlives the
 * manager.
 */
#include "manager/proxy_manager.h"

#include "common/time/run_detached.h"

namespace quenzit {

struct ProxyManager::Chain {
    SystemProxyControl& proxy;
    ShellLog log;
    // The last state queued, whether or not its request succeeded; an equal state right after it
    // adds no request.
    std::optional<ProxyState> last;
    std::deque<ProxyState> waiting;
    bool running = false;
    bool closed = false;

    void info(const std::string& message)
    {
        log.diagnostic(DiagnosticLogLevel::info, kDiagnosticModule, message);
    }
    void warning(const std::string& message)
    {
        log.diagnostic(DiagnosticLogLevel::warning, kDiagnosticModule, message);
    }
};

// Sends the waiting requests one after the other; the chain holds itself alive meanwhile.
QCoro::Task<> ProxyManager::drain(std::shared_ptr<Chain> chain)
{
    chain->running = true;
    while (!chain->waiting.empty() && !chain->closed) {
        // Taken off the queue before it is sent, so the count of waiting requests leaves out the
        // outstanding one.
        ProxyState state = std::move(chain->waiting.front());
        chain->waiting.pop_front();
        try {
            auto updating = updateProxy(chain, std::move(state));
            co_await std::move(updating);
        } catch (const std::exception& error) {
            // Caught inside the loop, so an exception ends this request only and the next state is
            // still sent.
            chain->log.app(LogLevel::warning, std::string("update system proxy failed: ") + error.what());
            chain->warning(std::string("system proxy update error=") + error.what());
        }
    }
    chain->running = false;
}

QCoro::Task<> ProxyManager::updateProxy(std::shared_ptr<Chain> chain, ProxyState state)
{
    std::optional<bool> answer;
    if (state.isStart && state.systemProxy) {
        chain->info("system proxy start port=" + std::to_string(state.port)
            + " bypass=" + bypassText(state.bassDomain));
        auto starting = chain->proxy.startProxy(state.port, state.bassDomain);
        answer = co_await std::move(starting);
    } else {
        chain->info("system proxy stop");
        auto stopping = chain->proxy.stopProxy();
        answer = co_await std::move(stopping);
    }
    // An empty optional does not equal false: only an explicit false is a failure, while true and
    // no answer both go on to the success line, logged as "true" and "null".
    if (answer == false) {
        chain->log.app(LogLevel::warning, "update system proxy failed");
        chain->warning("system proxy update failed");
        co_return;
    }
    chain->info(std::string("system proxy update success result=") + (answer ? "true" : "null"));
}

ProxyManager::ProxyManager(Stream<ProxyState> states, SystemProxyControl& proxy, ShellLog log)
    : chain_(std::make_shared<Chain>(Chain {proxy, std::move(log), {}, {}, false, false}))
{
    subscription_ = states.listen([chain = chain_](ProxyState state) {
        // The first state compares with nothing, so it always goes out: at start-up that is a
        // stop, which clears a system proxy an earlier run left set.
        if (chain->last && *chain->last == state)
            return;
        chain->last = state;
        chain->waiting.push_back(std::move(state));
        // The drain sets its flag before it first waits, so states arriving during a request only
        // join the queue.
        if (!chain->running)
            runDetached(drain(chain));
    });
}

ProxyManager::~ProxyManager()
{
    subscription_.cancel();
    // The outstanding request still completes; nothing after it is sent.
    chain_->closed = true;
}

std::size_t ProxyManager::queued() const
{
    return chain_->waiting.size();
}

std::string ProxyManager::bypassText(const std::vector<std::string>& bypass)
{
    // An empty list gives "[]".
    std::string text = "[";
    for (std::size_t i = 0; i < bypass.size(); ++i) {
        if (i > 0)
            text += ", ";
        text += bypass[i];
    }
    return text + "]";
}

} // namespace quenzit
