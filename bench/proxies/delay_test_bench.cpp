// A delay test of 1,000 proxies through the app's channel to the stand-in kernel, each test taking
// 200 ms there: once with the kernel measuring everything at once (the app's batches of 100 set
// the pace) and once with the kernel measuring at most 50 at a time (its queue sets the pace).
// Each run must end within 1.2 × ceil(N / C) × L, C being the tests measured at once, and no test
// may come back as failed: a failure there would be a time-out caused by queueing.
#include "common/files/app_path.h"
#include "common/time/timer_source.h"
#include "core/core_controller.h"
#include "core/core_event_manager.h"
#include "core/core_lifecycle.h"
#include "core/core_service.h"
#include "core/ipc_bridge_library.h"
#include "core/proxies/delay_test.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

using namespace quenzit;

constexpr int kBenchProxies = 1000;
constexpr int kBenchLatencyMs = 200;

struct IdleLifecycle final : CoreLifecycle {
    QCoro::Task<std::string> preload() override { co_return std::string(); }
    QCoro::Task<bool> shutdown(bool) override { co_return true; }
    QCoro::Task<bool> destroy() override { co_return true; }
};

// The channel to a stand-in kernel started with the given delay-test timetable.
struct DelayBenchChannel {
    QTemporaryDir dir;
    std::unique_ptr<IpcBridgeLibrary> bridge;
    std::unique_ptr<CoreEventManager> events;
    std::unique_ptr<CoreService> service;
    IdleLifecycle lifecycle;
    std::unique_ptr<AppPath> paths;
    std::unique_ptr<CoreController> controller;
    QProcess kernel;

    explicit DelayBenchChannel(int limit)
    {
        auto loaded = IpcBridgeLibrary::load(QStringLiteral(QUENZIT_BENCH_BRIDGE_PATH));
        if (!loaded.library)
            qFatal("%s", loaded.error.c_str());
        bridge = std::move(loaded.library);
        auto quiet = [](LogLevel, const std::string&) {};
        events = std::make_unique<CoreEventManager>(qtTimerSource(), quiet);
        const std::string pipe = dir.filePath("bench.sock").toStdString();
        service = std::make_unique<CoreService>(
            CoreService::Collaborators {*bridge, *events, qtTimerSource(), systemClock(), quiet}, pipe);
        paths = std::make_unique<AppPath>(
            AppPath::Folders {dir.filePath("home"), dir.filePath("tmp"), dir.path(), dir.path()},
            [] { return std::string("1"); });
        controller = std::make_unique<CoreController>(
            *service, lifecycle, *paths, CoreController::kGeoAssetPrefix, quiet);
        while (!service->transport().readyCompleter().isCompleted())
            QCoreApplication::processEvents();
        QFile control(dir.filePath("control.json"));
        control.open(QIODevice::WriteOnly);
        control.write(QByteArray::fromStdString(
            Json {{"asyncTestDelay", {{"latencyMs", kBenchLatencyMs}, {"limit", limit}}}}.dump()));
        control.close();
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QUENZIT_KERNEL_CONTROL"), control.fileName());
        kernel.setProcessEnvironment(env);
        kernel.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        kernel.start(QStringLiteral(QUENZIT_BENCH_KERNEL_PATH), {QString::fromStdString(pipe)});
        while (!service->isConnected())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    ~DelayBenchChannel()
    {
        controller.reset();
        service.reset();
        if (!kernel.waitForFinished(3000))
            kernel.kill();
        kernel.waitForFinished(3000);
    }
};

QCoro::Task<> runDelayBench(
    std::shared_ptr<const DelayTestServices> services, std::vector<Proxy> proxies, bool& done)
{
    co_await delayTest(std::move(services), std::move(proxies), std::string("https://bench.test/204"));
    done = true;
}

void BM_DelayTestThousandProxies(benchmark::State& state)
{
    const int limit = int(state.range(0));
    DelayBenchChannel channel(limit);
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
    return 0;
}
