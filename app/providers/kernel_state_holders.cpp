/*
 * Changes the held delays and provider entries by editing a copy of the shared value and passing
 * that copy to setState. The provider list can also be replaced whole by the kernel's answer,
 * which arrives in a coroutine that may outlast the holder.
 */
#include "providers/kernel_state_holders.h"

#include "providers/state_services.h"

#include <algorithm>

namespace quenzit {

void DelayDataSource::setDelay(const Delay& delay)
{
    // Searched with find, since operator[] does not work on a const map and would insert missing
    // keys.
    const DelayMap& delays = state().get();
    std::optional<std::int64_t> current;
    if (auto byUrl = delays.find(delay.url); byUrl != delays.end()) {
        if (auto byName = byUrl->second.find(delay.name); byName != byUrl->second.end()) {
            current = byName->second;
        }
    }
    if (current == delay.value) {
        return;
    }
    setState(state().with([&](DelayMap& copy) { copy[delay.url][delay.name] = delay.value; }));
}

void Providers::setProvider(const std::optional<ExternalProvider>& provider)
{
    if (!provider) {
        return;
    }
    const auto& list = state().get();
    const auto found = std::find_if(
        list.begin(), list.end(), [&](const ExternalProvider& each) { return each.name == provider->name; });
    if (found == list.end()) {
        return;
    }
    // A position carries over to the copy; the iterator belongs to the old list.
    const auto index = static_cast<std::size_t>(found - list.begin());
    setState(state().with([&](std::vector<ExternalProvider>& copy) { copy[index] = *provider; }));
}

QCoro::Task<> Providers::syncProviders()
{
    KernelProviderSource* kernel = ref().read(stateServicesProvider).kernel;
    if (!kernel) {
        throw StateError("no kernel is attached to the state");
    }
    // Taken before the wait: if the holder is gone when the kernel answers, the list is dropped.
    std::weak_ptr<BasicNotifier<State>> self = weak_from_this();
    QCoro::Task<std::vector<ExternalProvider>> fetching = kernel->getExternalProviders();
    std::vector<ExternalProvider> providers = co_await std::move(fetching);
    if (auto alive = self.lock()) {
        alive->setState(Shared(std::move(providers)));
    }
}

} // namespace quenzit
