// A delay test of 1,000 proxies through the app's channel to the stand-in kernel, each test taking
// 200 ms there: once with the kernel measuring everything at once (the app's batches of 100 set
// the pace) and once with the kernel measuring at most 50 at a time (its queue sets the pace).
// Each run must end within 1.2 × ceil(N / C) × L, C being the tests measured at once, and no test
// may come back as failed: a failure there would be a time-out caused by queueing.
#include "core/proxies/delay_test.h"

#include "goals.h"
#include "stand_in_channel.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

using namespace quenzit;

constexpr int kBenchProxies = 1000;
constexpr int kBenchLatencyMs = 200;

QCoro::Task<> runDelayBench(
    std::shared_ptr<const DelayTestServices> services, std::vector<Proxy> proxies, bool& done)
{
    co_await delayTest(std::move(services), std::move(proxies), std::string("https://bench.test/204"));
    done = true;
}

void BM_DelayTestThousandProxies(benchmark::State& state)
{
    const int limit = int(state.range(0));
    bench::StandInChannel channel(QUENZIT_BENCH_BRIDGE_PATH, QUENZIT_BENCH_KERNEL_PATH,
        Json {{"asyncTestDelay", {{"latencyMs", kBenchLatencyMs}, {"limit", limit}}}});
    std::vector<Proxy> proxies;
    for (int i = 0; i < kBenchProxies; ++i)
        proxies.push_back(Proxy {"node " + std::to_string(i), "Shadowsocks", std::nullopt});
    int failed = 0;
    int results = 0;
    auto services = std::make_shared<DelayTestServices>();
    services->groups = [] { return std::vector<Group> {}; };
    services->selectedMap = [] { return OrderedTextMap {}; };
    services->realTestUrl = [](const std::optional<std::string>& url) { return url.value_or(""); };
    services->setDelay = [&](const Delay& delay) {
        if (delay.value && *delay.value != 0) {
            ++results;
            failed += *delay.value < 0 ? 1 : 0;
        }
    };
    services->getDelay = [&channel](std::string url, std::string name) {
        return channel.controller->getDelay(std::move(url), std::move(name));
    };
    services->bumpSort = [] {};
    services->log = [](const std::string&) {};

    const int atOnce = limit > 0 ? std::min<int>(limit, int(kDelayTestBatchSize)) : int(kDelayTestBatchSize);
    const double boundMs = 1.2 * std::ceil(double(kBenchProxies) / atOnce) * kBenchLatencyMs;
    double worstMs = 0;
    for (auto _ : state) {
        bool done = false;
        QElapsedTimer elapsed;
        elapsed.start();
        runDelayBench(services, proxies, done);
        while (!done)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        worstMs = std::max(worstMs, double(elapsed.elapsed()));
    }
    state.counters["run_ms"] = worstMs;
    state.counters["bound_ms"] = boundMs;
    state.counters["failed"] = failed;
    state.counters["results"] = results;
    const std::string run = "delay_test_1000_proxies_kernel_limit_" + std::to_string(limit);
    bench::keepGoal(bench::goalAtMost(run + "_ms", worstMs, boundMs));
    bench::keepGoal(bench::goalExactly(run + "_failed_count", failed, 0));
    if (worstMs > boundMs || failed > 0)
        state.SkipWithError("slower than the bound, or tests failed from queueing");
}
BENCHMARK(BM_DelayTestThousandProxies)
    ->ArgName("kernel_limit")
    ->Arg(0)
    ->Arg(50)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    quenzit::bench::printKeptGoals();
    return 0;
}
