// Appending to the full connection and log lists, against a deep copy of the same list: each
// append publishes a new list, which must cost far less than copying every entry.
#include "providers/log_holders.h"
#include "providers/seeds.h"
#include "providers/traffic_holders.h"

#include "goals.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using namespace quenzit;
using Clock = std::chrono::steady_clock;

// Each i gives its own id and start time, while the host repeats every 50 entries: 7 and 57 share
// a host but end their ids in 100000000007 and 100000000057.
TrackerInfo connection(int i)
{
    TrackerInfo info;
    info.id = "5f0c3a2e-91b4-4c7e-8d1a-" + std::to_string(100000000000 + i);
    info.upload = 1024 * i;
    info.download = 4096 * i;
    info.start = QDateTime::fromMSecsSinceEpoch(1735689600000 + i);
    info.metadata.network = "tcp";
    info.metadata.sourceIP = "192.168.1.23";
    info.metadata.sourcePort = std::to_string(50000 + i % 10000);
    info.metadata.destinationIP = "142.250.74.110";
    info.metadata.destinationPort = "443";
    info.metadata.host = "connectivity-check.service-" + std::to_string(i % 50) + ".example.com";
    info.metadata.process = "browser.exe";
    info.metadata.processPath = "C:\\Program Files\\Example Browser\\Application\\browser.exe";
    info.metadata.remoteDestination = "203.0.113.7:443";
    info.metadata.destinationGeoIP = {"US"};
    info.metadata.destinationIPASN = "AS15169 Example Networks LLC";
    info.chains = {"HK 01 | Premium Relay", "Proxy"};
    info.rule = "DomainSuffix";
    info.rulePayload = "example.com";
    return info;
}

Log logLine(int i)
{
    return Log {LogLevel::info,
        "[TCP] 192.168.1.23:" + std::to_string(50000 + i % 10000)
            + " --> connectivity-check.service.example.com:443 match DomainSuffix(example.com) using "
              "Proxy[HK 01]",
        "2025-01-01 08:00:00"};
}

// The returned function drops the callback it is handed without running it, so work the container
// posts for later never runs, neither inside the timed stretches nor between them.
ProviderContainer::Post noDeferral()
{
    return [](std::function<void()>) {};
}

// Times `appends` appends on the full holder and as many deep copies of its list, in the same
// run, and reports both per operation and their ratio.
template <class Holder, class Entry, class Append>
void appendVersusDeepCopy(
    benchmark::State& state, const char* goal, const Holder& holder, Entry (*make)(int), Append append)
{
    // The library may call a benchmark several times while it settles the iteration count; each
    // call starts from its own container, list and sums.
    ProviderContainer container(
        buildAppStateOverrides(AppState::initial(10, Brightness::light)), noDeferral());
    auto notifier = container.notifier(holder);
    // Filled before timing starts, so the appends are measured on a list of 1000 entries and not
    // on a growing one.
    for (int i = 0; i < 1000; ++i) {
        append(*notifier, make(i));
    }
    std::vector<Entry> fresh;
    // Made ahead so that building the strings stays out of the append time. Numbers 1000 to 1063
    // follow the 0 to 999 already listed; later rounds append the same 64 again.
    for (int i = 0; i < 64; ++i) {
        fresh.push_back(make(1000 + i));
    }
    double appendSeconds = 0;
    double copySeconds = 0;
    std::int64_t operations = 0;
    for (auto _ : state) {
        const auto appendStart = Clock::now();
        for (const Entry& entry : fresh) {
            append(*notifier, entry);
        }
        const auto copyStart = Clock::now();
        for (std::size_t i = 0; i < fresh.size(); ++i) {
            const auto list = container.read(holder);
            // A new vector for each pass, so its allocation, the copying of the entries and their
            // release all count towards the copy time.
            std::vector<Entry> copy(list->begin(), list->end());
            benchmark::DoNotOptimize(copy.data());
        }
        const auto end = Clock::now();
        appendSeconds += std::chrono::duration<double>(copyStart - appendStart).count();
        copySeconds += std::chrono::duration<double>(end - copyStart).count();
        // Counted once for both halves: a round makes 64 appends and 64 copies, so the same number
        // divides either sum.
        operations += static_cast<std::int64_t>(fresh.size());
    }
    // The appends must leave the length at 1000. Otherwise the copies were of another size, and
    // the run ends before a ratio is reported or a goal kept.
    if (container.read(holder)->size() != 1000) {
        state.SkipWithError("the list is not full");
        return;
    }
    const double ratio = copySeconds / appendSeconds;
    state.counters["append_ns"] = appendSeconds / operations * 1e9;
    state.counters["deep_copy_ns"] = copySeconds / operations * 1e9;
    state.counters["copy_over_append"] = ratio;
    // Kept before the check below, so a missed goal is still printed. With a copy at 200,000 ns,
    // an append of 10,000 ns gives 20 and passes; one of 25,000 ns gives 8 and fails.
    bench::keepGoal(bench::goalAtLeast(goal, ratio, 10));
    if (ratio < 10) {
        state.SkipWithError("an append costs more than a tenth of a deep copy");
    }
}

void BM_RequestsAddRequest(benchmark::State& state)
{
    appendVersusDeepCopy(state, "request_list_deep_copy_over_append_x", requestsProvider, connection,
        [](Requests& requests, const TrackerInfo& info) { requests.addRequest(info); });
}
BENCHMARK(BM_RequestsAddRequest)->Unit(benchmark::kMillisecond);

void BM_LogsAdd(benchmark::State& state)
{
    appendVersusDeepCopy(state, "log_list_deep_copy_over_append_x", logsProvider, logLine,
        [](Logs& logs, const Log& line) { logs.add(line); });
}
BENCHMARK(BM_LogsAdd)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Goals are kept while the benchmarks run, so they can be printed only afterwards. A missed
    // goal shows in the output, not in the exit code, which stays 0.
    quenzit::bench::printKeptGoals();
    return 0;
}
