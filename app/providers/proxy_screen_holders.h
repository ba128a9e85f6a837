#pragma once

namespace quenzit {

class HolderRegistry;

// Opens to screens the proxies page's holders (per card through the families:
// bindMember("delayProvider", {proxyName, testUrl}), bindMember("proxyDescProvider",
// {name, type}), bindMember("selectedProxyNameProvider", group)), the profile page's state,
// whether proxying runs or pauses, and a profile's overwrite type (keyed by the id as decimal
// text, or null). Profile ids reach QML as decimal text.
void registerProxyScreenHolders(HolderRegistry& registry);

} // namespace quenzit
