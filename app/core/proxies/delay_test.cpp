/*
 * Measures proxy delays and records them through a set of injected functions. A run cuts its
 * proxies into batches and starts one coroutine per proxy, which resolves the name and URL to
 * measure, stores 0 as the running state, awaits the kernel and stores the outcome. The re-sort
 * counter is bumped once, after the last batch. The services are held by shared_ptr, so they stay
 * alive while a suspended coroutine still needs them.
 */
#include "core/proxies/delay_test.h"

#include "common/collections/collection_utils.h"
#include "common/log/common_print.h"
#include "common/text/text_utils.h"
#include "core/actions/action_services.h"
#include "core/actions/proxies_action.h"
#include "core/kernel/core_controller.h"
#include "models/proxies/group_building.h"
#include "providers/kernel_state_holders.h"
#include "providers/proxy_state_holders.h"

#include <exception>
#include <utility>

namespace quenzit {

std::shared_ptr<const DelayTestServices> DelayTestServices::of(ProviderContainer& container)
{
    auto services = std::make_shared<DelayTestServices>();
    // The lambdas keep this plain pointer, so the container must outlive the services and the
    // tests still using them.
    ProviderContainer* const box = &container;
    services->groups = [box] { return box->read(groupsProvider).get(); };
    services->selectedMap = [box] { return box->read(selectedMapProvider); };
    services->realTestUrl = [box](const std::optional<std::string>& testUrl) {
        return box->read(realTestUrlProvider(testUrl));
    };
    services->setDelay = [box](const Delay& delay) { box->notifier(proxiesActionProvider)->setDelay(delay); };
    services->getDelay = [box](std::string testUrl, std::string proxyName) {
        return actionController(box->read(actionServicesProvider))
            .getDelay(std::move(testUrl), std::move(proxyName));
    };
    services->bumpSort = [box] { box->notifier(sortNumProvider)->add(); };
    services->log = [](const std::string& line) { commonPrint().log(line); };
    return services;
}

DelayTestTarget resolveDelayTestTarget(const DelayTestServices& services, const std::string& proxyName,
    const std::optional<std::string>& testUrl)
{
    const std::vector<Group> groups = services.groups();
    const SelectedProxyState state = computeRealSelectedProxyState(proxyName, groups, services.selectedMap());
    // A view into state's own string, so state must stay alive until takeFirstValid has returned.
    const std::optional<std::string_view> resolvedUrl
        = state.testUrl ? std::optional<std::string_view>(*state.testUrl) : std::nullopt;
    return {state.proxyName, takeFirstValid(resolvedUrl, {services.realTestUrl(testUrl)})};
}

QCoro::Task<> proxyDelayTest(
    std::shared_ptr<const DelayTestServices> services, Proxy proxy, std::optional<std::string> testUrl)
{
    // Resolved once, before the first suspension, so the running state and the preset -1 share one
    // name and URL even if the groups change during the wait.
    const DelayTestTarget target = resolveDelayTestTarget(*services, proxy.name, testUrl);
    if (target.proxyName.empty())
        co_return;
    services->setDelay(Delay {target.proxyName, target.testUrl, 0});
    // Preset to a failure: when getDelay raises, the handler leaves this value alone and the last
    // line still replaces the running 0 with -1.
    Delay result {target.proxyName, target.testUrl, -1};
    try {
        // Named first: GCC 12 can destroy a temporary task twice inside co_await.
        auto asking = services->getDelay(target.testUrl, target.proxyName);
        result = co_await std::move(asking);
    } catch (const std::exception& error) {
        // A reply that cannot be read is a failed test: the card leaves the running state and
        // the run goes on.
        if (services->log)
            services->log("delay test of " + target.proxyName + " gave an unreadable reply: " + error.what());
    }
    services->setDelay(result);
}

QCoro::Task<> delayTest(std::shared_ptr<const DelayTestServices> services, std::vector<Proxy> proxies,
    std::optional<std::string> testUrl)
{
    for (const std::vector<Proxy>& group : chunks(proxies, kDelayTestBatchSize)) {
        // A QCoro task starts running when it is created, so the first loop launches the whole
        // batch and the second only waits for it. With 250 proxies the batches hold 100, 100 and
        // 50.
        std::vector<QCoro::Task<>> running;
        running.reserve(group.size());
        for (const Proxy& proxy : group)
            running.push_back(proxyDelayTest(services, proxy, testUrl));
        for (QCoro::Task<>& each : running)
            co_await std::move(each);
    }
    services->bumpSort();
}

} // namespace quenzit
