/*
 * Asks the attached kernel for a profile's configuration, turns its JSON into a `ClashConfig` and
 * completes that with a map from names to types before the provider publishes it.
 */
#include "providers/clash_config_holder.h"

#include <utility>

namespace quenzit {

QCoro::Task<ClashConfig> readClashConfig(KernelProviderSource& kernel, std::int64_t profileId)
{
    const Json parsed = co_await kernel.getConfig(profileId);
    ClashConfig config = ClashConfig::fromJson(parsed);
    OrderedTextMap types;
    // Proxies go in before the groups, because a later `set` under the same name is the one that
    // stays.
    for (const Proxy& proxy : config.proxies) {
        types.set(proxy.name, proxy.type);
    }
    // Spelled as the kernel spells group types among its proxies ("Selector", "URLTest").
    for (const ProxyGroup& group : config.proxyGroups) {
        types.set(group.name, std::string(enumName(group.type)));
    }
    config.proxyTypeMap = std::move(types);
    co_return config;
}

const AsyncProviderFamily<ClashConfig, std::int64_t> clashConfigProvider {"clashConfigProvider",
    Lifetime::autoDispose, [](Ref& ref, const std::int64_t& profileId) -> AsyncSource<ClashConfig> {
        // Read, not watched: replacing the services does not by itself ask the kernel again.
        KernelProviderSource* kernel = ref.read(stateServicesProvider).kernel;
        if (!kernel) {
            throw StateError("no kernel is attached to the state");
        }
        return readClashConfig(*kernel, profileId);
    }};

} // namespace quenzit
