// The connections, requests and logs pages under load from the stand-in kernel, on a real
// renderer (the single-threaded render loop, under an X server: ./dev bench uses xvfb-run):
//   - connections: 5,000 live connections (traffic growing and a tenth replaced each second),
//     the page open and scrolled for 30 s; after the first second the UI thread's work per frame
//     (frame_work.h: its CPU time from one frame to the next, the refreshes between them
//     included, without the frame's end, where software OpenGL rasterises and presents) must
//     keep its 99th percentile at or below 8 ms. The intervals between swaps are printed beside
//     it: on a shared machine a few exceed 33 ms while the UI thread does not run (another
//     process has the core). Also printed: the UI thread's time per refresh (the event-loop pass
//     that applies an answer, less the frame drawn in that pass; decoding and record conversion
//     run on a worker);
//   - requests: the kernel's request events (a tenth of 20,000 live connections replaced each
//     second) with the page open, until 120,000 have arrived (or 90 s passed);
//   - logs: the app's own log lines at 2,000 a second for 60 s with the page open.
//   For both lists the page's model must never exceed the list's bound (1,000 entries), and the
//   anonymous memory (page_bench.h) after 120,000 entries must be within 5 % of that after 10,000.
// The pages' models are made here over this program's own state container and kernel channel
// (the app library keeps its own copy of the core) and handed to the pages.
#include "frame_work.h"
#include "goals.h"
#include "page_bench.h"

#include "common/log/common_print.h"
#include "core/actions/action_hooks.h"
#include "core/actions/action_services.h"
#include "core/kernel/core_event_listener.h"
#include "models/config/config.h"
#include "models/runtime/app_state.h"
#include "providers/global_state.h"
#include "providers/log_holders.h"
#include "providers/seeds.h"
#include "providers/traffic_holders.h"
#include "views/connections/connections_views.h"
#include "views/widgets/font_families.h"

#include <QDir>
#include <QGuiApplication>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTimer>

#include <cstdio>

#include <malloc.h>
#include <time.h>

namespace {

using namespace quenzit;
using namespace quenzit::bench;

constexpr int kPagesListBound = AppState::kMaxLogs;

const char* const kConnectionsPagesScene = R"(
import QtQuick
import QtQuick.Window
import Quenzit

Window {
    id: window
    width: 800
    height: 800
    visible: true
    color: Theme.surface
    property Item page: null
    Component { id: connectionsPage; ConnectionsPage { anchors.fill: parent } }
    Component { id: requestsPage; RequestsPage { anchors.fill: parent } }
    Component { id: logsPage; LogsPage { anchors.fill: parent } }
    function open(kind, source) {
        close()
        const component = kind === "connections" ? connectionsPage : kind === "requests" ? requestsPage : logsPage
        page = component.createObject(window.contentItem, { source: source })
        return page
    }
    function close() {
        if (page)
            page.destroy()
        page = null
    }
}
)";

// The app's route of request events into the request list (the kernel's other events are
// not needed here).
class PagesRequestForwarder final : public CoreEventListener {
public:
    explicit PagesRequestForwarder(ProviderContainer& container)
        : container_(container)
    { }
    void onLog(const Log&) override { }
    void onDelay(const Delay&) override { }
    void onRequest(const TrackerInfo& connection) override
    {
        container_.notifier(requestsProvider)->addRequest(connection);
        ++received;
    }
    void onLoaded(const std::string&) override { }
    void onCrash(const std::string&) override { }

    long received = 0;

private:
    ProviderContainer& container_;
};

void pagesWriteControl(StandInChannel& channel, const Json& control)
{
    QFile file(channel.dir.filePath("control.json"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write the kernel control");
    file.write(QByteArray::fromStdString(control.dump()));
}

void pagesStartKernel(StandInChannel& channel)
{
    channel.startOn("proxies:\n  - {name: Tokyo 01, type: ss, server: 192.0.2.1, port: 443}\n"
                    "proxy-groups:\n  - {name: Proxy, type: select, proxies: [Tokyo 01, DIRECT]}\n"
                    "rules:\n  - MATCH,Proxy\n");
    if (!channel.await(channel.controller->startListener()))
        qFatal("the stand-in kernel did not start listening");
}

QQuickItem* pagesOpen(QQuickWindow* window, const char* kind, QObject* source)
{
    QQmlEngine::setObjectOwnership(source, QQmlEngine::CppOwnership);
    QVariant page;
    QMetaObject::invokeMethod(window, "open", Q_RETURN_ARG(QVariant, page),
        Q_ARG(QVariant, QString::fromUtf8(kind)), Q_ARG(QVariant, QVariant::fromValue(source)));
    auto* item = page.value<QQuickItem*>();
    if (!item)
        qFatal("the %s page did not open", kind);
    // The model finds the page's window through its parent, like the page's own model.
    source->setParent(item);
    return item;
}

// Closes the open page and deletes it with its model. The page goes by a deferred delete, which
// an event loop spun by hand from main() never delivers: the page would stay, refreshing and
// drawn under the next one.
void pagesClose(QQuickWindow* window, int settleMs)
{
    QPointer<QObject> page = window->property("page").value<QObject*>();
    QMetaObject::invokeMethod(window, "close");
    pageSpin(
        [&page] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return page.isNull();
        },
        5000);
    if (page)
        qFatal("the closed page was not deleted");
    pageSpin([] { return false; }, settleMs);
}

struct ConnectionsFigures {
    std::size_t frames = 0;
    double p50 = 0, p99 = 0, worstInterval = 0;
    int over33 = 0;
    std::vector<double> refreshMs;
    int rows = 0;
    // Of the intervals above 33 ms, those in which the UI thread itself ran for more than 33 ms;
    // in the others it was not running (another process had the core, or it waited).
    int over33Busy = 0;
    // The UI thread's CPU time within those intervals: the median and the longest.
    double over33CpuMedian = 0, over33CpuWorst = 0;
    // The longest pass of the event loop outside frames and refreshes (other UI-thread work).
    double worstOtherPassMs = 0;
    // The UI thread's work per frame (CPU time, frame_work.h) after the first second.
    std::vector<double> workMs;
};

// CPU time of the calling thread in ms.
double pagesThreadCpuMs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

ConnectionsFigures pagesScrollConnections(QQuickWindow* window, ConnectionsViewModel& connections)
{
    ConnectionsFigures out;
    QQuickItem* page = window->property("page").value<QQuickItem*>();
    if (!pageSpin([&] { return connections.model()->count() >= 4000; }, 30000))
        qFatal("the connections page did not fill: %d rows", connections.model()->count());
    auto* list = page->property("listView").value<QQuickItem*>();
    if (!list)
        qFatal("the connections page shows no list");
    out.rows = connections.model()->count();

    // The pass applying an answer starts with the rows of the connections that left.
    bool refreshed = false;
    const auto applied = QObject::connect(connections.model(), &QAbstractItemModel::rowsAboutToBeRemoved,
        connections.model(), [&] { refreshed = true; });
    FrameMeter meter(window);
    FrameWorkMeter work(window);
    std::size_t firstWork = 0;
    double step = 30;
    meter.onTick = [&] {
        const double y = list->property("contentY").toDouble();
        const double top = list->property("originY").toDouble();
        const double bottom = top + list->property("contentHeight").toDouble() - list->height();
        double next = y + step;
        if (next > bottom || next < top) {
            step = -step;
            next = y + step;
        }
        list->setProperty("contentY", next);
        window->update();
    };
    std::vector<double> swapCpuMs;
    meter.onSwap = [&swapCpuMs] { swapCpuMs.push_back(pagesThreadCpuMs()); };
    std::size_t framesSeen = 0;
    window->update();
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 30000) {
        const double ms = pageTimedPass();
        // The frames drawn in the pass are the renderer's share, not the refresh's.
        double frames = 0;
        for (; framesSeen < meter.works.size(); ++framesSeen)
            frames += meter.works[framesSeen];
        if (refreshed)
            out.refreshMs.push_back(std::max(0.0, ms - frames));
        else if (clock.elapsed() > 1000)
            out.worstOtherPassMs = std::max(out.worstOtherPassMs, ms - frames);
        refreshed = false;
        if (firstWork == 0 && clock.elapsed() > 1000)
            firstWork = std::max<std::size_t>(1, work.cpus.size());
    }
    out.workMs.assign(work.cpus.begin() + static_cast<std::ptrdiff_t>(std::min(firstWork, work.cpus.size())),
        work.cpus.end());
    meter.onTick = {};
    meter.onSwap = {};
    QObject::disconnect(applied);

    // Intervals after the first second of scrolling.
    std::vector<double> intervals;
    std::vector<double> longCpu;
    for (std::size_t i = 1; i < meter.swapTimes.size(); ++i) {
        if (meter.swapTimes[i - 1] < 1000)
            continue;
        intervals.push_back(meter.swapTimes[i] - meter.swapTimes[i - 1]);
        if (intervals.back() > 33 && i < swapCpuMs.size()) {
            longCpu.push_back(swapCpuMs[i] - swapCpuMs[i - 1]);
            if (longCpu.back() > 33)
                ++out.over33Busy;
        }
    }
    out.over33CpuMedian = pagePercentile(longCpu, 0.5);
    out.over33CpuWorst = longCpu.empty() ? 0 : *std::max_element(longCpu.begin(), longCpu.end());
    out.frames = intervals.size();
    out.p50 = pagePercentile(intervals, 0.5);
    out.p99 = pagePercentile(intervals, 0.99);
    out.worstInterval = intervals.empty() ? 0 : *std::max_element(intervals.begin(), intervals.end());
    out.over33 = static_cast<int>(
        std::count_if(intervals.begin(), intervals.end(), [](double ms) { return ms > 33; }));
    return out;
}

// Memory at one mark: the anonymous memory as it is, after handing free heap back to the system, and
// the bytes the heap has handed out (what the program holds, whatever the allocator keeps).
struct ListMemorySample {
    long entries = 0;
    long anonymousKb = -1;
    long trimmedKb = -1;
    long heapInUseKb = -1;
    // What the heap holds from the system (in use and free, every arena): the rest of the anonymous
    // memory is the script engine's and the renderer's own mappings and the program's data.
    long heapHeldKb = -1;
    double trimMs = 0;
};

ListMemorySample pagesMemorySample(long entries)
{
    ListMemorySample sample;
    sample.entries = entries;
    sample.anonymousKb = pageAnonymousKb();
    QElapsedTimer trimming;
    trimming.start();
    malloc_trim(0);
    sample.trimMs = static_cast<double>(trimming.nsecsElapsed()) / 1e6;
    sample.trimmedKb = pageAnonymousKb();
    const struct mallinfo2 heap = mallinfo2();
    sample.heapInUseKb = static_cast<long>((heap.uordblks + heap.hblkhd) / 1024);
    sample.heapHeldKb = static_cast<long>((heap.arena + heap.hblkhd) / 1024);
    return sample;
}

struct ListFigures {
    long entries = 0;
    int worstModel = 0;
    int worstList = 0;
    long memoryAt10k = -1;
    long memoryAt120k = -1;
    double seconds = 0;
    std::vector<ListMemorySample> samples;
    // Entries that still arrived in the 3 s after the load stopped: a backlog of the app's.
    long drained = 0;
};

// Runs until `produced()` reached 120,000 (or 90 s passed), watching the page's model and the
// stored list after every pass and sampling anonymous memory at 10,000 and 120,000 entries.
ListFigures pagesWatchList(const std::function<long()>& produced, const std::function<int()>& modelCount,
    const std::function<int()>& listSize, const std::function<void(long elapsedMs)>& feed = {})
{
    ListFigures out;
    QElapsedTimer clock;
    clock.start();
    while (produced() < 120000 && clock.elapsed() < 90000) {
        if (feed)
            feed(clock.elapsed());
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        out.worstModel = std::max(out.worstModel, modelCount());
        out.worstList = std::max(out.worstList, listSize());
        if (out.memoryAt10k < 0 && produced() >= 10000)
            out.memoryAt10k = pageAnonymousKb();
        static constexpr long kMarks[] = {10000, 30000, 60000, 90000};
        for (const long mark : kMarks)
            if (produced() >= mark
                && std::none_of(out.samples.begin(), out.samples.end(),
                    [mark](const ListMemorySample& s) { return s.entries >= mark; }))
                out.samples.push_back(pagesMemorySample(produced()));
    }
    // Let the last throttled redraw land.
    pageSpin([] { return false; }, 600);
    out.worstModel = std::max(out.worstModel, modelCount());
    out.memoryAt120k = pageAnonymousKb();
    out.entries = produced();
    out.seconds = static_cast<double>(clock.elapsed()) / 1000;
    out.samples.push_back(pagesMemorySample(out.entries));
    return out;
}

void pagesPrintList(const char* name, const ListFigures& figures, std::vector<Goal>& goals)
{
    const double growth = figures.memoryAt10k > 0
        ? 100.0 * static_cast<double>(figures.memoryAt120k - figures.memoryAt10k)
            / static_cast<double>(figures.memoryAt10k)
        : 0;
    std::printf("%-9s entries %7ld in %5.1f s; model at most %4d, list at most %4d (bound %d); "
                "anonymous %ld KiB at 10,000, %ld KiB at 120,000 (%+.2f %%)\n",
        name, figures.entries, figures.seconds, figures.worstModel, figures.worstList, kPagesListBound,
        figures.memoryAt10k, figures.memoryAt120k, growth);
    for (const ListMemorySample& sample : figures.samples)
        std::printf("%-9s   at %7ld: anonymous %7ld KiB, after trimming the heap %7ld KiB (%.1f ms), heap in "
                    "use %7ld KiB, held %7ld KiB\n",
            name, sample.entries, sample.anonymousKb, sample.trimmedKb, sample.trimMs, sample.heapInUseKb,
            sample.heapHeldKb);
    std::printf("%-9s   %ld more arrived in the 3 s after the load stopped\n", name, figures.drained);
    const std::string prefix = name;
    goals.push_back(goalAtLeast(prefix + "_entries_count", static_cast<double>(figures.entries), 120000));
    goals.push_back(goalAtMost(prefix + "_page_model_rows_count", figures.worstModel, kPagesListBound));
    goals.push_back(goalAtMost(prefix + "_stored_list_count", figures.worstList, kPagesListBound));
    Goal memory = goalAtMost(prefix + "_anonymous_memory_growth_10000_to_120000_percent", growth, 5);
    memory.measured = figures.memoryAt10k > 0;
    goals.push_back(memory);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QSG_RENDER_LOOP", "basic");
    QGuiApplication app(argc, argv);
    installFontFamilies();

    StandInChannel channel(
        QUENZIT_BENCH_BRIDGE_PATH, QUENZIT_BENCH_KERNEL_PATH, Json {{"liveConnections", 5000}});
    pagesStartKernel(channel);

    GlobalState& global = GlobalState::instance();
    std::vector<Override> seeds = buildAppStateOverrides(AppState::initial(10, Brightness::light));
    seeds.push_back(actionServicesProvider.overrideWithValue(ActionServices {channel.controller.get()}));
    ProviderContainer& container
        = global.createContainer(std::move(seeds), buildConfigOverrides(Config {}), {});
    PagesRequestForwarder requests(container);
    channel.events->addListener(&requests);

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral(QUENZIT_QML_IMPORT_DIR));
    engine.loadData(kConnectionsPagesScene);
    if (engine.rootObjects().isEmpty())
        return 1;
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
    if (!window)
        return 1;
    pageSpin([window] { return window->isExposed(); }, 10000);
    std::vector<Goal> goals;
    // QUENZIT_BENCH_PAGES="requests,logs" runs only the pages named.
    const QByteArray onlyPages = qgetenv("QUENZIT_BENCH_PAGES");
    const auto pagesWanted = [&onlyPages](const char* kind) {
        return onlyPages.isEmpty() || onlyPages.split(',').contains(kind);
    };

    // Connections.
    if (pagesWanted("connections")) {
        auto* connections = new ConnectionsViewModel;
        pagesOpen(window, "connections", connections);
        connections->componentComplete();
        const ConnectionsFigures figures = pagesScrollConnections(window, *connections);
        const double refreshMedian = pagePercentile(figures.refreshMs, 0.5);
        const double refreshWorst = pagePercentile(figures.refreshMs, 1.0);
        std::printf(
            "connections: %d rows, %zu frames after the first second: interval p50 %.2f ms, p99 %.2f ms, "
            "max %.2f ms, %d above 33 ms\n",
            figures.rows, figures.frames, figures.p50, figures.p99, figures.worstInterval, figures.over33);
        std::printf("connections: UI thread per refresh (%zu refreshes): median %.2f ms, max %.2f ms\n",
            figures.refreshMs.size(), refreshMedian, refreshWorst);
        std::printf("connections: of the intervals above 33 ms, %d with the UI thread running above 33 ms "
                    "(its CPU time in them: median %.2f ms, max %.2f ms); longest other pass %.2f ms\n",
            figures.over33Busy, figures.over33CpuMedian, figures.over33CpuWorst, figures.worstOtherPassMs);
        std::printf(
            "connections: UI thread's work per frame (%zu frames): p50 %.2f ms, p99 %.2f ms, max %.2f ms\n",
            figures.workMs.size(), pagePercentile(figures.workMs, 0.5), pagePercentile(figures.workMs, 0.99),
            pagePercentile(figures.workMs, 1.0));
        Goal work = goalAtMost(
            "connections_5000_ui_work_per_frame_p99_ms", pagePercentile(figures.workMs, 0.99), 8);
        work.measured = !figures.workMs.empty();
        goals.push_back(work);
        pagesClose(window, 1500);
    }

    // Requests: a tenth of 20,000 live connections replaced each second, each a request event.
    if (pagesWanted("requests")) {
        pagesWriteControl(channel, Json {{"liveConnections", 20000}});
        auto* model = new RequestsViewModel;
        pagesOpen(window, "requests", model);
        model->componentComplete();
        const long start = requests.received;
        ListFigures figures = pagesWatchList([&] { return requests.received - start; },
            [&] { return model->model()->count(); },
            [&] { return static_cast<int>(container.read(requestsProvider)->size()); });
        pagesWriteControl(channel, Json::object());
        const long stopped = requests.received;
        pageSpin([] { return false; }, 3000);
        figures.drained = requests.received - stopped;
        pagesPrintList("requests", figures, goals);
        pagesClose(window, 1500);
    }

    // Logs: the app's own lines at 2,000 a second, through the app's log entry point.
    if (pagesWanted("logs")) {
        CommonPrint print(systemClock(), [](std::string_view) {});
        print.attachLogList(
            [&container](Log line) { container.notifier(logsProvider)->add(std::move(line)); });
        auto* model = new LogsViewModel;
        pagesOpen(window, "logs", model);
        model->componentComplete();
        long written = 0;
        const ListFigures figures
            = pagesWatchList([&] { return written; }, [&] { return model->model()->count(); },
                [&] { return static_cast<int>(container.read(logsProvider)->size()); },
                [&](long elapsedMs) {
                    for (; written < elapsedMs * 2; ++written)
                        print.log("[TCP] 127.0.0.1:" + std::to_string(40000 + written % 20000) + " --> live"
                                + std::to_string(written % 97) + ".example.com:443 using Proxy",
                            written % 4 == 0 ? LogLevel::debug : LogLevel::info);
                });
        pagesPrintList("logs", figures, goals);
        pagesClose(window, 500);
    }

    for (const Goal& goal : goals)
        printGoal(goal);
    return 0;
}
