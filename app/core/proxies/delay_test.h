#pragma once

// Delay tests of the proxies page: one proxy (a card's delay figure) or the shown members of a
// group (the floating button, a group header). Every test shows the running state at once and
// ends with a stored result, -1 when the kernel gave none or a reply that cannot be read.

#include "common/text/ordered_text_map.h"
#include "models/kernel/delay.h"
#include "models/kernel/group.h"
#include "models/kernel/proxy.h"

#include <QCoro/QCoroTask>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quenzit {

class ProviderContainer;

// What a delay test reads and writes; `of` gives the app's, tests give their own.
struct DelayTestServices {
    // The groups as last read from the kernel, before any search filter.
    std::function<std::vector<Group>()> groups;
    // The current profile's selections (empty without a current profile).
    std::function<OrderedTextMap()> selectedMap;
    // The given test URL trimmed when not blank, else the default test URL trimmed, else "".
    std::function<std::string(const std::optional<std::string>&)> realTestUrl;
    std::function<void(const Delay&)> setDelay;
    // The kernel's measurement ("asyncTestDelay"); -1 when no reply came in time. May raise for
    // a reply that cannot be read.
    std::function<QCoro::Task<Delay>(std::string testUrl, std::string proxyName)> getDelay;
    // Bumps the re-sort counter, which makes the groups be read again and sorted.
    std::function<void()> bumpSort;
    std::function<void(const std::string&)> log;

    // The app's: the holders of the container and the kernel of its action services.
    static std::shared_ptr<const DelayTestServices> of(ProviderContainer& container);
};

// At most this many tests of one run are outstanding at once.
inline constexpr std::size_t kDelayTestBatchSize = 100;

// The proxy really measured for a card and the URL it is measured under: the card's name
// followed through nested groups, the URL of the last group followed when not blank, else the
// given test URL or the default.
struct DelayTestTarget {
    std::string proxyName;
    std::string testUrl;
};
DelayTestTarget resolveDelayTestTarget(const DelayTestServices& services, const std::string& proxyName,
    const std::optional<std::string>& testUrl);

// Tests one proxy: the running state (0) under the resolved name and URL, then the kernel's
// result. A proxy that resolves to an empty name is skipped.
QCoro::Task<> proxyDelayTest(
    std::shared_ptr<const DelayTestServices> services, Proxy proxy, std::optional<std::string> testUrl);

// Tests the proxies in batches of 100, each batch awaited whole before the next starts, then
// bumps the re-sort counter (also for an empty list).
QCoro::Task<> delayTest(std::shared_ptr<const DelayTestServices> services, std::vector<Proxy> proxies,
    std::optional<std::string> testUrl);

} // namespace quenzit
