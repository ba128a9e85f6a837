// The account client's log summary of a large reply runs on the UI thread: it must stay well below
// a frame and cheap next to parsing the same body (which runs on a worker).
#include "accel/api/api_client.h"
#include "common/json/json_decode.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using namespace quenzit;

// About 2 MB of orders, each with a nested plan, texts in Chinese and masked members.
const std::string& replyText()
{
    static const std::string text = [] {
        Json orders = Json::array();
        std::size_t size = 0;
        for (int i = 0; size < 2 * 1024 * 1024; ++i) {
            Json order = {{"trade_no", "2025010112" + std::to_string(100000 + i)}, {"status", i % 5},
                {"total_amount", 2500 + i}, {"created_at", 1735689600 + i}, {"token", "a1b2c3d4e5f6a7b8c9d0"},
                {"plan",
                    {{"id", i % 3}, {"name", "标准套餐"}, {"content", "全球节点，流媒体解锁，专属客服"},
                        {"prices", {1500, 4200, 15000}}}},
                {"subscribe_url", "https://sub.example.com/api/v1/client/subscribe?token=0123456789abcdef"}};
            size += order.dump().size();
            orders.push_back(std::move(order));
        }
        return Json {{"data", orders}, {"total", orders.size()}}.dump();
    }();
    return text;
}

void BM_ParseReply(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(decodeJson(replyText()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * replyText().size()));
}
BENCHMARK(BM_ParseReply)->Unit(benchmark::kMillisecond);

// Reports, beside its own time, the ratio to the parse of the same body measured in this run.
void BM_SummarizeReply(benchmark::State& state)
{
    const Json parsed = decodeJson(replyText());
    using Clock = std::chrono::steady_clock;
    auto timeOf = [](auto&& work) {
        auto best = Clock::duration::max();
        for (int i = 0; i < 5; ++i) {
            const auto start = Clock::now();
            work();
            best = std::min(best, Clock::now() - start);
        }
        return std::chrono::duration<double, std::milli>(best).count();
    };
    const double parseMs = timeOf([] { benchmark::DoNotOptimize(decodeJson(replyText())); });
    const double summaryMs = timeOf([&] { benchmark::DoNotOptimize(ApiClient::summarizeData(parsed)); });
    for (auto _ : state)
        benchmark::DoNotOptimize(ApiClient::summarizeData(parsed));
    state.counters["parse_ms"] = parseMs;
    state.counters["summary_to_parse"] = summaryMs / parseMs;
}
BENCHMARK(BM_SummarizeReply)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
