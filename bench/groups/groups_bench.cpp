// Building the group list of a large proxies report on the worker, per sort type: 10,000
// proxies, three groups holding all of them (a Selector, a URLTest and "GLOBAL"), delays for
// half. The delay order resolves every member once, so it must stay within three times the
// name order measured in the same run.
#include "common/time/await_blocking.h"
#include "core/kernel/groups_task.h"
#include "goals.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace {

using namespace quenzit;
using Clock = std::chrono::steady_clock;

constexpr int kProxies = 10000;
const std::string kTestUrl = "https://www.example.com/generate_204";

ComputeGroupsState largeReport(ProxiesSortType sortType)
{
    ComputeGroupsState state;
    state.sortType = sortType;
    state.defaultTestUrl = kTestUrl;
    Json members = Json::array();
    for (int i = 0; i < kProxies; ++i) {
        // Names in no particular order, so that the name sort has work to do.
        const std::string name = "Node " + std::to_string((i * 7919) % kProxies) + " | relay";
        members.push_back(name);
        state.proxiesData.proxies[name] = Json {{"name", name}, {"type", "Shadowsocks"}, {"udp", true}};
        if (i % 2 == 0)
            state.delayMap[kTestUrl][name] = 20 + (i * 37) % 900 - (i % 50 == 0 ? 921 : 0);
    }
    for (const auto& [name, type] : std::vector<std::pair<std::string, std::string>> {
             {"Proxy", "Selector"}, {"Auto", "URLTest"}, {"GLOBAL", "Selector"}}) {
        state.proxiesData.proxies[name]
            = Json {{"name", name}, {"type", type}, {"all", members}, {"now", ""}};
        state.proxiesData.all.push_back(name);
    }
    state.selectedMap.set("Proxy", "Node 1 | relay");
    return state;
}

double runOnce(const ComputeGroupsState& input)
{
    const auto start = Clock::now();
    const std::vector<Group> groups = awaitBlocking(toGroupsTask(input));
    const auto end = Clock::now();
    benchmark::DoNotOptimize(groups.data());
    if (groups.size() != 3 || groups[0].all.size() != kProxies)
        throw std::runtime_error("the report did not build three full groups");
    return std::chrono::duration<double>(end - start).count();
}

void BM_ToGroupsTask(benchmark::State& state)
{
    const auto sortType = static_cast<ProxiesSortType>(state.range(0));
    const ComputeGroupsState input = largeReport(sortType);
    for (auto _ : state)
        runOnce(input);
    state.SetLabel(std::string(enumName(sortType)));
}
BENCHMARK(BM_ToGroupsTask)
    ->Arg(static_cast<int>(ProxiesSortType::none))
    ->Arg(static_cast<int>(ProxiesSortType::name))
    ->Arg(static_cast<int>(ProxiesSortType::delay))
    ->Unit(benchmark::kMillisecond);

// Both orders, alternated within one run so that the machine's load weighs on both alike.
void BM_DelayOverNameSort(benchmark::State& state)
{
    const ComputeGroupsState byName = largeReport(ProxiesSortType::name);
    const ComputeGroupsState byDelay = largeReport(ProxiesSortType::delay);
    double nameSeconds = 0;
    double delaySeconds = 0;
    for (auto _ : state) {
        nameSeconds += runOnce(byName);
        delaySeconds += runOnce(byDelay);
    }
    const double ratio = delaySeconds / nameSeconds;
    state.counters["name_ms"] = nameSeconds / static_cast<double>(state.iterations()) * 1e3;
    state.counters["delay_ms"] = delaySeconds / static_cast<double>(state.iterations()) * 1e3;
    state.counters["delay_over_name"] = ratio;
    bench::keepGoal(bench::goalAtMost("delay_order_over_name_order_x", ratio, 3));
    if (ratio > 3)
        state.SkipWithError("the delay order takes more than three times the name order");
}
BENCHMARK(BM_DelayOverNameSort)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    quenzit::bench::printKeptGoals();
    return 0;
}
