// Order keys for a whole list and JSON decoding of a large kernel message.
#include "common/ids/indexing.h"
#include "common/json/json_decode.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>

#include <benchmark/benchmark.h>

#include <string>

namespace {

void BM_GenerateNKeysBetween(benchmark::State& state)
{
    const auto n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        auto keys = quenzit::indexing().generateNKeysBetween(n);
        benchmark::DoNotOptimize(keys.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_GenerateNKeysBetween)->Arg(10000)->Unit(benchmark::kMillisecond);

// About 2 MB of connection records, the shape of a large kernel reply.
std::string largeMessage()
{
    std::string text = R"({"downloadTotal":123456789,"uploadTotal":987654,"connections":[)";
    for (int i = 0; text.size() < 2 * 1024 * 1024; ++i) {
        if (i > 0)
            text += ",";
        text += R"({"id":")" + std::to_string(1000000 + i)
            + R"(","metadata":{"network":"tcp","type":"HTTP","sourceIP":"192.168.1.10","destinationIP":"203.0.113.7","sourcePort":")"
            + std::to_string(40000 + i % 20000) + R"(","destinationPort":"443","host":"service-)"
            + std::to_string(i)
            + R"(.example.com","process":"browser.exe"},"upload":12345,"download":678901,"start":"2025-01-01T00:00:00Z","chains":["node-1","group"],"rule":"DOMAIN-SUFFIX","rulePayload":"example.com"})";
    }
    return text + "]}";
}

void BM_CommonToJsonLarge(benchmark::State& state)
{
    const std::string text = largeMessage();
    for (auto _ : state) {
        auto value = QCoro::waitFor(quenzit::commonToJSON(text));
        benchmark::DoNotOptimize(value.size());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_CommonToJsonLarge)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same text decoded on the calling thread, for comparison with the worker hand-off.
void BM_DecodeJsonLargeInline(benchmark::State& state)
{
    const std::string text = largeMessage();
    for (auto _ : state) {
        auto value = quenzit::decodeJson(text);
        benchmark::DoNotOptimize(value.size());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_DecodeJsonLargeInline)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv); // the worker's result comes back through the event loop
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
