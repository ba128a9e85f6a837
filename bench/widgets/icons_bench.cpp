// Icons in long lists: every distinct picture is decoded once at its drawn size, and scrolling
// through more distinct pictures than fit keeps the decoded bytes within the cache's budget.
#include "views/widgets/image_decode_cache.h"

#include "goals.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace {

using quenzit::ImageDecodeCache;

// Writes coloured PNG files to a temporary directory, requests them through ImageDecodeCache in
// the order a list would, and checks the decode count and peak bytes. The files are written before
// the timed loop, and each iteration starts with a new cache, so the figures reported are those of
// the last iteration. They leave both as benchmark counters and as kept goals, which main prints
// once the benchmarks have finished.
constexpr QSize kDrawn(48, 48);
// Large enough that 2,000 decoded pictures would exceed the budget several times over.
constexpr QSize kLargeDrawn(96, 96);

// Pictures are distinct by path, not by colour: hue and brightness repeat together after 1,800
// files, so icon 1800 looks like icon 0. Brightness stays within 100 to 249. The paths are usable
// only while the directory object lives.
std::vector<QString> writeIcons(const QTemporaryDir& dir, int count)
{
    std::vector<QString> paths;
    for (int i = 0; i < count; ++i) {
        QImage image(128, 128, QImage::Format_ARGB32);
        image.fill(QColor::fromHsv(i % 360, 200, 100 + i % 150));
        const QString path = dir.filePath(QStringLiteral("icon-%1.png").arg(i));
        image.save(path, "PNG");
        paths.push_back(path);
    }
    return paths;
}

// 1,000 rows showing 50 distinct icons.
void BM_RowsOverFewIcons(benchmark::State& state)
{
    QTemporaryDir dir;
    const auto paths = writeIcons(dir, 50);
    int decodes = 0;
    std::size_t peak = 0;
    for (auto _ : state) {
        ImageDecodeCache cache;
        // The index wraps at 50, so each icon is requested 20 times, and 19 of those must come
        // without a decode.
        for (int row = 0; row < 1000; ++row)
            benchmark::DoNotOptimize(cache.fromFile(paths[row % paths.size()], kDrawn));
        decodes = cache.decodeCount();
        peak = cache.peakBytes();
    }
    if (decodes != 50)
        state.SkipWithError("the 50 distinct icons were not decoded exactly once each");
    state.counters["decodes_per_icon"] = static_cast<double>(decodes) / 50.0;
    state.counters["peak_bytes"] = static_cast<double>(peak);
    quenzit::bench::keepGoal(
        quenzit::bench::goalExactly("decodes_per_distinct_icon_count", decodes / 50.0, 1));
}
BENCHMARK(BM_RowsOverFewIcons)->Unit(benchmark::kMillisecond);

// Scrolling end to end over 2,000 distinct icons, 12 rows on screen.
void BM_ScrollManyIcons(benchmark::State& state)
{
    QTemporaryDir dir;
    const auto paths = writeIcons(dir, 2000);
    int decodes = 0;
    std::size_t peak = 0;
    std::size_t budget = 0;
    for (auto _ : state) {
        ImageDecodeCache cache;
        // The window moves one row at a time, from top 0 to top 1988, so neighbouring windows
        // share 11 icons. Adding 12 on the left avoids an unsigned wrap when there are fewer than
        // 12 paths.
        for (std::size_t top = 0; top + 12 <= paths.size(); ++top) {
            for (std::size_t row = top; row < top + 12; ++row)
                benchmark::DoNotOptimize(cache.fromFile(paths[row], kLargeDrawn));
        }
        decodes = cache.decodeCount();
        peak = cache.peakBytes();
        budget = ImageDecodeCache::kDefaultBudgetBytes;
    }
    // The peak is compared, not the final size, so going over the budget for a moment during the
    // scroll also counts.
    if (peak > budget)
        state.SkipWithError("decoded bytes went beyond the budget");
    state.counters["decodes_per_icon"] = static_cast<double>(decodes) / 2000.0;
    state.counters["peak_bytes"] = static_cast<double>(peak);
    state.counters["budget_bytes"] = static_cast<double>(budget);
    quenzit::bench::keepGoal(quenzit::bench::goalAtMost(
        "decoded_bytes_over_budget_x", static_cast<double>(peak) / static_cast<double>(budget), 1));
}
// One iteration is a complete pass over the list; the fixed count stops the library from repeating
// it to fill a minimum time.
BENCHMARK(BM_ScrollManyIcons)->Unit(benchmark::kMillisecond)->Iterations(1);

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
