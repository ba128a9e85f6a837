// Cost of telling a change to many watchers, and of storing values that change nothing.
#include "state/state.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace quenzit;

// Measures how a change in one integer holder travels through a family of computed providers to
// their listeners, and what a store costs when the new value equals the held one. Each benchmark
// builds its own ProviderContainer, subscribes, fetches the notifier and only then enters the
// timed loop, so set-up is not measured. Subscriptions stay in locals until the function ends,
// which keeps the listeners attached while the notifier is driven.
class Source : public AutoDisposeNotifierMixin<int> {
public:
    int build() override { return 0; }
};
const NotifierProvider<Source> sourceProvider {"sourceProvider", Lifetime::keepAlive};
// The key is added to the source, so any change of the source changes each watcher's value: a
// source of 3 gives 13 for key 10.
const ProviderFamily<int, int> watcherProvider {"watcherProvider", Lifetime::autoDispose,
    [](Ref& ref, const int& key) { return ref.watch(sourceProvider) + key; }};
// The key only makes the instances distinct: the benchmark passes 0 and up, so the result rests on
// the source's parity alone.
const ProviderFamily<bool, int> parityProvider {
    "parityProvider", Lifetime::autoDispose, [](Ref& ref, const int& key) {
        return ref.watch(select(sourceProvider, [](int v) { return v % 2 == 0; })) && key >= 0;
    }};

// The defaulted comparison covers the vector and its strings too, so finding two equal values
// equal means going through every member.
struct Settings {
    int port = 7890;
    bool allowLan = false;
    std::vector<QString> bypass {"localhost", "127.0.0.1", "*.local"};
    bool operator==(const Settings&) const = default;
};
class SettingsNotifier : public AutoDisposeNotifierMixin<Settings> {
public:
    Settings build() override { return {}; }
};
const NotifierProvider<SettingsNotifier> settingsProvider {"settingsProvider", Lifetime::keepAlive};

// Drops each function it is given without running it, so work the container posts through it does
// not happen during a benchmark.
ProviderContainer::Post noDeferral()
{
    return [](std::function<void()>) {};
}

// One notifier, state.range(0) computed holders watching it, each with a listener.
void BM_PropagateOneChange(benchmark::State& state)
{
    ProviderContainer container({}, noDeferral());
    std::vector<Subscription> subscriptions;
    const int watchers = static_cast<int>(state.range(0));
    std::int64_t heard = 0;
    for (int i = 0; i < watchers; ++i) {
        subscriptions.push_back(
            container.listen(watcherProvider(i), [&heard](const int*, const int&) { ++heard; }));
    }
    auto source = container.notifier(sourceProvider);
    int value = 0;
    for (auto _ : state) {
        // Incremented before the store: the first value is 1 against the 0 from build(), and no
        // store repeats the one before it.
        source->setState(++value);
    }
    benchmark::DoNotOptimize(heard);
    state.counters["watchers"] = watchers;
}
BENCHMARK(BM_PropagateOneChange)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The same through selections whose projection does not change: no watcher re-runs.
void BM_PropagateToUnchangedSelections(benchmark::State& state)
{
    ProviderContainer container({}, noDeferral());
    std::vector<Subscription> subscriptions;
    for (int i = 0; i < state.range(0); ++i) {
        subscriptions.push_back(container.listen(parityProvider(i), [](const bool*, const bool&) {}));
    }
    auto source = container.notifier(sourceProvider);
    int value = 0;
    for (auto _ : state) {
        // Steps of two from 0 change the source each time (2, 4, 6) while the selected parity
        // stays true.
        value += 2;
        source->setState(value);
    }
}
BENCHMARK(BM_PropagateToUnchangedSelections)->Arg(1000)->Unit(benchmark::kMicrosecond);

// 100,000 stores of an equal value into a listened holder: nothing is told.
void BM_EqualUpdates(benchmark::State& state)
{
    ProviderContainer container({}, noDeferral());
    std::int64_t heard = 0;
    auto subscription
        = container.listen(settingsProvider, [&heard](const Settings*, const Settings&) { ++heard; });
    auto settings = container.notifier(settingsProvider);
    for (auto _ : state) {
        for (int i = 0; i < 100000; ++i) {
            // The lambda takes and returns Settings by value, so each store offers an equal but
            // separate object.
            settings->update([](Settings s) { return s; });
        }
    }
    if (heard != 0) {
        state.SkipWithError("an equal update was told");
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_EqualUpdates)->Unit(benchmark::kMillisecond);

void BM_EqualPlainStores(benchmark::State& state)
{
    ProviderContainer container({}, noDeferral());
    auto subscription = container.listen(sourceProvider, [](const int*, const int&) {});
    auto source = container.notifier(sourceProvider);
    for (auto _ : state) {
        for (int i = 0; i < 100000; ++i) {
            // Zero is what build() returned, so even the first store is an equal one; here the
            // comparison is of a plain int.
            source->setState(0);
        }
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_EqualPlainStores)->Unit(benchmark::kMillisecond);

} // namespace
