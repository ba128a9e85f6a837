// Round trips and pipelined requests through the app's channel, the pipe-server library and the
// stand-in kernel; and the decoding of a large reply.
#include "common/json/json_decode.h"

#include "stand_in_channel.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace quenzit;

bench::StandInChannel& channel()
{
    static bench::StandInChannel instance(
        QUENZIT_BENCH_BRIDGE_PATH, QUENZIT_BENCH_KERNEL_PATH, Json::object());
    return instance;
}

QCoro::Task<> countReply(CoreService& service, int& done)
{
    auto call = service.invokeGuarded(ActionMethod::getIsInit, nullptr, ReplyKind::boolean);
    co_await std::move(call);
    ++done;
}

void BM_RoundTrip(benchmark::State& state)
{
    CoreService& service = *channel().service;
    for (auto _ : state) {
        int done = 0;
        countReply(service, done);
        while (done == 0)
            QCoreApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RoundTrip)->UseRealTime();

void BM_Pipelined(benchmark::State& state)
{
    CoreService& service = *channel().service;
    const int batch = int(state.range(0));
    for (auto _ : state) {
        int done = 0;
        for (int i = 0; i < batch; ++i)
            countReply(service, done);
        while (done < batch)
            QCoreApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations() * batch);
}
BENCHMARK(BM_Pipelined)->Arg(256)->UseRealTime();

QCoro::Task<> decode(std::string text, bool& done)
{
    auto decoding = commonToJSON(std::move(text));
    const Json value = co_await std::move(decoding);
    benchmark::DoNotOptimize(value.size());
    done = true;
}

void BM_DecodeTwoMegabyteReply(benchmark::State& state)
{
    channel();
    Json providers = Json::array();
    std::size_t size = 0;
    while (size < 2 * 1024 * 1024) {
        Json provider = {{"name", "provider " + std::to_string(providers.size())}, {"type", "Proxy"},
            {"path", "/home/user/profiles/providers/1/provider.yaml"}, {"count", 120},
            {"vehicle-type", "HTTP"}, {"update-at", "2025-01-02T03:04:05Z"}};
        size += provider.dump().size() + 1;
        providers.push_back(std::move(provider));
    }
    const std::string text
        = Json {{"method", "getExternalProviders"}, {"data", providers.dump()}, {"id", "x"}}.dump();
    for (auto _ : state) {
        bool done = false;
        decode(text, done);
        while (!done)
            QCoreApplication::processEvents();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(text.size()));
}
BENCHMARK(BM_DecodeTwoMegabyteReply)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
