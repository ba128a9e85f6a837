// Round trips and pipelined requests through the app's channel, the pipe-server library and the
// stand-in kernel; and the decoding of a large reply.
#include "common/json/json_decode.h"
#include "common/time/timer_source.h"
#include "core/core_event_manager.h"
#include "core/core_service.h"
#include "core/ipc_bridge_library.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace quenzit;

struct Channel {
    QTemporaryDir dir;
    std::unique_ptr<IpcBridgeLibrary> bridge;
    std::unique_ptr<CoreEventManager> events;
    std::unique_ptr<CoreService> service;
    QProcess kernel;

    Channel()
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
        while (!service->transport().readyCompleter().isCompleted())
            QCoreApplication::processEvents();
        kernel.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        kernel.start(QStringLiteral(QUENZIT_BENCH_KERNEL_PATH), {QString::fromStdString(pipe)});
        while (!service->isConnected())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    ~Channel()
    {
        service.reset();
        if (!kernel.waitForFinished(3000))
            kernel.kill();
        kernel.waitForFinished(3000);
    }
};

Channel& channel()
{
    static Channel instance;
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
