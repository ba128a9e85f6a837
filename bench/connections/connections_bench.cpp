// The connections page at 5,000 live connections: each refresh (traffic of every connection
// changed, a tenth replaced) is filtered and turned into steps on a worker, and the UI thread
// replays the steps, which must stay far below a frame so scrolling keeps 30 fps or better. And
// the logs page at 2,000 lines a second: one redraw of the 1,000-line bound.
#include "models/screens/tracker_infos_state.h"
#include "views/connections/log_list_model.h"
#include "views/connections/tracker_list_model.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

using quenzit::Log;
using quenzit::TrackerInfo;

TrackerInfo benchConnection(std::uint64_t id)
{
    TrackerInfo info;
    info.id = "c" + std::to_string(id);
    info.start = QDateTime::currentDateTimeUtc();
    info.metadata.network = "tcp";
    info.metadata.host = "live" + std::to_string(id % 97) + ".example.com";
    info.metadata.destinationIP = "93.184.216.34";
    info.metadata.destinationPort = "443";
    info.metadata.process = "browser";
    info.chains = {"Proxy", "Japan " + std::to_string(id % 7)};
    info.rule = "Match";
    return info;
}

// One kernel answer after another, as the stand-in kernel sends them.
class BenchKernelLoad {
public:
    explicit BenchKernelLoad(std::size_t live)
    {
        for (std::size_t i = 0; i < live; ++i)
            connections_.push_back(benchConnection(next_++));
    }
    std::vector<TrackerInfo> nextAnswer()
    {
        const std::size_t leaving = connections_.size() / 10;
        connections_.erase(connections_.begin(), connections_.begin() + static_cast<std::ptrdiff_t>(leaving));
        for (TrackerInfo& info : connections_) {
            info.upload += 512;
            info.download += 4096;
        }
        for (std::size_t i = 0; i < leaving; ++i)
            connections_.push_back(benchConnection(next_++));
        return connections_;
    }

private:
    std::vector<TrackerInfo> connections_;
    std::uint64_t next_ = 1;
};

// The UI thread's share: replaying the steps of a plan made beforehand.
void BM_ConnectionsRefreshOnUiThread(benchmark::State& state)
{
    const auto live = static_cast<std::size_t>(state.range(0));
    BenchKernelLoad kernel(live);
    quenzit::TrackerListModel model;
    quenzit::TrackerInfosState page;
    page.query = state.range(1) ? "live1" : "";
    page.trackerInfos = kernel.nextAnswer();
    model.setRecords(page.list());
    for (auto _ : state) {
        state.PauseTiming();
        // The answer arrives decoded and planned from the worker.
        page.trackerInfos = kernel.nextAnswer();
        quenzit::TrackerRowsPlan plan = quenzit::planTrackerRows(model.snapshot(), page.passing());
        std::vector<quenzit::TrackerRowPtr> released;
        state.ResumeTiming();
        model.apply(std::move(plan), &released);
        benchmark::DoNotOptimize(model.count());
        state.PauseTiming();
        released.clear();
        state.ResumeTiming();
    }
}

// The worker's share: filtering the answer and planning the steps.
void BM_ConnectionsRefreshPlanOnWorker(benchmark::State& state)
{
    const auto live = static_cast<std::size_t>(state.range(0));
    BenchKernelLoad kernel(live);
    quenzit::TrackerListModel model;
    quenzit::TrackerInfosState page;
    page.query = state.range(1) ? "live1" : "";
    page.trackerInfos = kernel.nextAnswer();
    model.setRecords(page.list());
    for (auto _ : state) {
        state.PauseTiming();
        page.trackerInfos = kernel.nextAnswer();
        state.ResumeTiming();
        quenzit::TrackerRowsPlan plan = quenzit::planTrackerRows(model.snapshot(), page.passing());
        benchmark::DoNotOptimize(plan.steps.size());
        state.PauseTiming();
        model.apply(std::move(plan));
        state.ResumeTiming();
    }
}

void BM_LogRedrawAtTheBound(benchmark::State& state)
{
    quenzit::LogListModel model;
    std::vector<Log> lines;
    std::uint64_t next = 0;
    const auto addLines = [&](int count) {
        for (int i = 0; i < count; ++i) {
            lines.push_back(Log {quenzit::LogLevel::info, "[TCP] simulated line " + std::to_string(next++),
                "2026-01-01 00:00:00"});
            if (lines.size() > 1000)
                lines.erase(lines.begin());
        }
    };
    addLines(1000);
    model.setLines(lines);
    for (auto _ : state) {
        state.PauseTiming();
        addLines(600); // 300 ms at 2,000 lines a second
        state.ResumeTiming();
        model.setLines(lines);
        benchmark::DoNotOptimize(model.count());
    }
}

} // namespace

BENCHMARK(BM_ConnectionsRefreshOnUiThread)->Args({5000, 0})->Args({5000, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConnectionsRefreshPlanOnWorker)->Args({5000, 0})->Args({5000, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LogRedrawAtTheBound)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
