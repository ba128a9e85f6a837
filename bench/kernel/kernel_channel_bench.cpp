// The kernel channel, two ways:
//   - the client's own share, apart from the stand-ins: frames fed straight into the app's
//     transport, service and completers by a bridge of this program's, which answers each request
//     at once on the same thread. Measured: the UI thread's CPU time per small message (a reply
//     to a call, with the call that asked for it, and an event fanned out to a listener) less
//     the CPU time spent inside the answering bridge; goal at most 10 us. And a 3 MB connections
//     report through the app's own call (getConnections): the UI thread must make no copy of it
//     (counted as allocations on the UI thread of at least half its size, from the frame's arrival
//     to the caller holding the connections; goal none);
//   - round trips and pipelined requests through the app's channel, the pipe-server library and
//     the stand-in kernel (for scale: the stand-ins' threads and processes take most of a trip);
//     and the decoding of a large reply.
#include "common/json/json_decode.h"
#include "core/kernel/core_event_listener.h"

#include "goals.h"
#include "stand_in_channel.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <memory>

#include <pthread.h>

// Counts the allocations the thread under watch makes of at least a given size, for every
// allocation of the process (the Qt libraries' included): this program's definitions take the
// place of the C library's, whose own entry points do the work.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
}

namespace {

std::atomic<bool> gWatching {false};
pthread_t gWatchedThread {};
std::size_t gWatchedSize = 0;
std::atomic<long> gLargeAllocations {0};

inline void noteAllocation(std::size_t size)
{
    if (gWatching.load(std::memory_order_relaxed) && size >= gWatchedSize
        && pthread_equal(pthread_self(), gWatchedThread))
        gLargeAllocations.fetch_add(1, std::memory_order_relaxed);
}

} // namespace

extern "C" void* malloc(std::size_t size) noexcept
{
    noteAllocation(size);
    return __libc_malloc(size);
}

extern "C" void* calloc(std::size_t count, std::size_t size) noexcept
{
    noteAllocation(count * size);
    return __libc_calloc(count, size);
}

extern "C" void* realloc(void* pointer, std::size_t size) noexcept
{
    noteAllocation(size);
    return __libc_realloc(pointer, size);
}

namespace {

using namespace quenzit;

double threadCpuNs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
}

// The pipe server and the kernel in one: every request is answered at once, on this thread, with
// the reply the benchmark set, its id taken from the request. The time spent here is the
// stand-ins' and is left out of the client's figure.
class AnsweringBridge final : public IpcBridge {
public:
    std::optional<std::string> restartIpcServer(const std::string&, FrameHandler handler) override
    {
        handler_ = std::move(handler);
        return std::nullopt;
    }
    std::optional<std::string> sendIpcMessage(const QByteArray& message) override
    {
        const double started = threadCpuNs();
        static const QByteArray kIdKey = QByteArrayLiteral("\"id\":\"");
        const qsizetype key = message.indexOf(kIdKey);
        const qsizetype begin = key + kIdKey.size();
        const qsizetype end = message.indexOf('"', begin);
        QByteArray frame;
        frame.reserve(1 + replyBefore.size() + (end - begin) + replyAfter.size());
        frame.append(char(IpcFrameType::data))
            .append(replyBefore)
            .append(message.constData() + begin, end - begin);
        frame.append(replyAfter);
        outbox.push_back(std::move(frame));
        standInNs += threadCpuNs() - started;
        return std::nullopt;
    }
    void stopIpcServer() override { }

    // Hands the frame to the client as the pipe-server library does, on the same thread.
    void deliver(QByteArray frame) { handler_(std::move(frame)); }
    void deliverOutbox()
    {
        while (!outbox.empty()) {
            QByteArray frame = std::move(outbox.front());
            outbox.pop_front();
            deliver(std::move(frame));
        }
    }

    // The reply around the request's id.
    QByteArray replyBefore;
    QByteArray replyAfter;
    std::deque<QByteArray> outbox;
    double standInNs = 0;

private:
    FrameHandler handler_;
};

class CountingListener final : public CoreEventListener {
public:
    void onLog(const Log&) override { ++heard; }
    void onDelay(const Delay&) override { ++heard; }
    void onRequest(const TrackerInfo&) override { ++heard; }
    void onLoaded(const std::string&) override { ++heard; }
    void onCrash(const std::string&) override { ++heard; }
    long heard = 0;
};

// The app's kernel client over the answering bridge, connected.
struct DirectClient {
    AnsweringBridge bridge;
    std::unique_ptr<CoreEventManager> events;
    std::unique_ptr<CoreService> service;
    bench::IdleCoreLifecycle lifecycle;
    QTemporaryDir dir;
    std::unique_ptr<AppPath> paths;
    std::unique_ptr<CoreController> controller;
    CountingListener listener;

    DirectClient()
    {
        auto quiet = [](LogLevel, const std::string&) {};
        events = std::make_unique<CoreEventManager>(qtTimerSource(), quiet);
        events->addListener(&listener);
        service = std::make_unique<CoreService>(
            CoreService::Collaborators {bridge, *events, qtTimerSource(), systemClock(), quiet}, "bench");
        paths = std::make_unique<AppPath>(
            AppPath::Folders {dir.filePath("home"), dir.filePath("tmp"), dir.path(), dir.path()},
            [] { return std::string("1"); });
        controller = std::make_unique<CoreController>(
            *service, lifecycle, *paths, CoreController::kGeoAssetPrefix, quiet);
        bridge.deliver(QByteArray(1, char(IpcFrameType::ready)));
        QCoreApplication::processEvents();
        bridge.deliver(QByteArray(1, char(IpcFrameType::connected)));
        if (!bench::pageSpin([this] { return service->isConnected(); }))
            qFatal("the client did not take the connection");
    }
    ~DirectClient() { events->removeListener(&listener); }
};

QCoro::Task<> directCall(CoreService& service, ActionMethod method, ReplyKind kind, int& done)
{
    auto call = service.invokeGuarded(method, nullptr, kind);
    const std::optional<ActionResult> reply = co_await std::move(call);
    if (reply)
        ++done;
}

// One call and its reply, the reply fed in as the library would hand it over.
void clientRoundTrips(
    benchmark::State& state, ActionMethod method, ReplyKind kind, const char* data, const char* goal)
{
    DirectClient client;
    const std::string name(enumName(method));
    client.bridge.replyBefore
        = QByteArray("{\"method\":\"") + name.c_str() + "\",\"data\":" + data + ",\"id\":\"";
    client.bridge.replyAfter = "\",\"code\":0}";
    int done = 0;
    long trips = 0;
    client.bridge.standInNs = 0;
    const double started = threadCpuNs();
    for (auto _ : state) {
        directCall(*client.service, method, kind, done);
        client.bridge.deliverOutbox();
        ++trips;
    }
    const double clientNs = threadCpuNs() - started - client.bridge.standInNs;
    if (done != trips)
        state.SkipWithError("a call went unanswered");
    state.counters["client_cpu_us"] = clientNs / 1e3 / static_cast<double>(trips);
    state.counters["pending_calls"] = static_cast<double>(client.service->pendingCallCount());
    bench::keepGoal(bench::goalAtMost(goal, clientNs / 1e3 / static_cast<double>(trips), 10));
    state.SetItemsProcessed(trips);
}

void BM_ClientReplyBoolean(benchmark::State& state)
{
    clientRoundTrips(state, ActionMethod::getIsInit, ReplyKind::boolean, "true",
        "client_cpu_per_call_and_boolean_reply_us");
}
BENCHMARK(BM_ClientReplyBoolean);

void BM_ClientReplyText(benchmark::State& state)
{
    clientRoundTrips(state, ActionMethod::getTotalTraffic, ReplyKind::text,
        R"("{\"up\":123456789,\"down\":987654321}")", "client_cpu_per_call_and_text_reply_us");
}
BENCHMARK(BM_ClientReplyText);

// Events in bursts, as the kernel sends them, fanned out to one listener.
void clientEvents(benchmark::State& state, const Json& event, const char* goal)
{
    DirectClient client;
    const QByteArray frame = QByteArray(1, char(IpcFrameType::data))
        + QByteArray::fromStdString(
            Json {{"method", "message"}, {"data", event}, {"id", ""}, {"code", 0}}.dump());
    constexpr int kBurst = 100;
    long sent = 0;
    const double started = threadCpuNs();
    for (auto _ : state) {
        for (int i = 0; i < kBurst; ++i)
            client.bridge.deliver(frame);
        sent += kBurst;
        while (client.listener.heard < sent)
            QCoreApplication::processEvents();
    }
    const double clientNs = threadCpuNs() - started;
    state.counters["client_cpu_us"] = clientNs / 1e3 / static_cast<double>(sent);
    bench::keepGoal(bench::goalAtMost(goal, clientNs / 1e3 / static_cast<double>(sent), 10));
    state.SetItemsProcessed(sent);
}

void BM_ClientLogEvents(benchmark::State& state)
{
    clientEvents(state,
        Json {{"type", "log"},
            {"data",
                {{"LogLevel", "info"},
                    {"Payload", "[TCP] 127.0.0.1:50123 --> live7.example.com:443 using Proxy"}}}},
        "client_cpu_per_log_event_us");
}
BENCHMARK(BM_ClientLogEvents);

void BM_ClientRequestEvents(benchmark::State& state)
{
    const Json connection = {{"id", "c123456"},
        {"metadata",
            {{"network", "tcp"}, {"type", "HTTP"}, {"sourceIP", "127.0.0.1"},
                {"destinationIP", "93.184.216.34"}, {"sourcePort", "50123"}, {"destinationPort", "443"},
                {"host", "live7.example.com"}, {"dnsMode", "normal"}, {"uid", 0}, {"process", "browser"},
                {"processPath", "/usr/bin/browser"}, {"specialProxy", ""}, {"specialRules", ""},
                {"remoteDestination", "93.184.216.34"}, {"sourceGeoIP", Json::array()},
                {"destinationGeoIP", Json::array({"US"})}, {"sourceIPASN", ""}, {"destinationIPASN", ""}}},
        {"upload", 1024}, {"download", 4096}, {"start", "2026-01-01T00:00:00.000Z"},
        {"chains", Json::array({"Proxy"})}, {"rule", "Match"}, {"rulePayload", ""}};
    clientEvents(state, Json {{"type", "request"}, {"data", connection}}, "client_cpu_per_request_event_us");
}
BENCHMARK(BM_ClientRequestEvents);

// About 3 MB: 5,000 connections as the stand-in kernel reports them.
std::string connectionsReport()
{
    Json connections = Json::array();
    for (int i = 0; i < 5000; ++i) {
        connections.push_back({{"id", "c" + std::to_string(i)},
            {"metadata",
                {{"network", "tcp"}, {"type", "HTTP"}, {"sourceIP", "127.0.0.1"},
                    {"destinationIP", "93.184.216.34"}, {"sourcePort", std::to_string(50000 + i)},
                    {"destinationPort", "443"}, {"host", "live" + std::to_string(i % 97) + ".example.com"},
                    {"dnsMode", "normal"}, {"uid", 0}, {"process", "browser"},
                    {"processPath", "/usr/bin/browser"}, {"specialProxy", ""}, {"specialRules", ""},
                    {"remoteDestination", "93.184.216.34"}, {"sourceGeoIP", Json::array()},
                    {"destinationGeoIP", Json::array({"US"})}, {"sourceIPASN", ""},
                    {"destinationIPASN", ""}}},
            {"upload", 1024 * i}, {"download", 4096 * i}, {"start", "2026-01-01T00:00:00.000Z"},
            {"chains", Json::array({"Proxy", "Japan " + std::to_string(i % 7)})}, {"rule", "Match"},
            {"rulePayload", ""}});
    }
    return Json {{"downloadTotal", 123456789}, {"uploadTotal", 987654}, {"connections", connections}}.dump();
}

QCoro::Task<> fetchConnections(CoreController& controller, std::size_t& count, bool& done)
{
    auto fetching = controller.getConnections();
    const std::vector<TrackerInfo> connections = co_await std::move(fetching);
    count = connections.size();
    done = true;
}

// The report through getConnections: the request sent, the reply's frame handed over, decoded
// and converted on workers, the caller resumed with the connections.
void BM_ClientConnectionsReport(benchmark::State& state)
{
    DirectClient client;
    const std::string report = connectionsReport();
    client.bridge.replyBefore = QByteArray("{\"method\":\"getConnections\",\"data\":")
        + QByteArray::fromStdString(Json(report).dump()) + ",\"id\":\"";
    client.bridge.replyAfter = "\",\"code\":0}";
    gWatchedThread = pthread_self();
    gWatchedSize = report.size() / 2;
    long copies = 0;
    long runs = 0;
    double uiNs = 0;
    for (auto _ : state) {
        std::size_t count = 0;
        bool done = false;
        // The frame is the library's, made on its own thread: it is built before the watch begins.
        client.bridge.standInNs = 0;
        const double started = threadCpuNs();
        fetchConnections(*client.controller, count, done);
        QByteArray frame = std::move(client.bridge.outbox.front());
        client.bridge.outbox.pop_front();
        gLargeAllocations = 0;
        gWatching = true;
        client.bridge.deliver(std::move(frame));
        // Waits for the workers without spinning: the UI thread's time is its work alone.
        while (!done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        gWatching = false;
        uiNs += threadCpuNs() - started - client.bridge.standInNs;
        copies += gLargeAllocations.load();
        ++runs;
        if (count != 5000)
            state.SkipWithError("the report did not come back whole");
    }
    state.counters["report_mb"] = static_cast<double>(report.size()) / 1e6;
    state.counters["ui_copies"] = static_cast<double>(copies) / static_cast<double>(runs);
    state.counters["ui_cpu_ms"] = uiNs / 1e6 / static_cast<double>(runs);
    bench::keepGoal(bench::goalExactly("ui_thread_copies_of_3mb_connections_report_count",
        static_cast<double>(copies) / static_cast<double>(runs), 0));
}
BENCHMARK(BM_ClientConnectionsReport)->Unit(benchmark::kMillisecond)->UseRealTime();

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
    quenzit::bench::printKeptGoals();
    return 0;
}
