// What the page benchmarks share: the stand-in kernel behind the app's own channel, frame timing
// on a real renderer, event-loop passes timed one by one, and the process's private memory.
// Header only: each benchmark program compiles it in (a folder without CMakeLists.txt is no
// benchmark of its own).
#pragma once

#include "common/files/app_path.h"
#include "common/time/timer_source.h"
#include "core/core_controller.h"
#include "core/core_event_manager.h"
#include "core/core_lifecycle.h"
#include "core/core_service.h"
#include "core/ipc_bridge_library.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quenzit::bench {

inline double pagePercentile(std::vector<double> values, double share)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(share * static_cast<double>(values.size() - 1));
    return values[at];
}

// Turns the event loop until `done` holds or the limit passes; true when it held.
inline bool pageSpin(const std::function<bool()>& done, int limitMs = 20000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < limitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

// Private_Dirty of /proc/self/smaps_rollup in KiB; -1 where the file is missing.
inline long pagePrivateDirtyKb()
{
    QFile file(QStringLiteral("/proc/self/smaps_rollup"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    // A file of /proc reports no size: read it whole.
    long total = -1;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith("Private_Dirty:")) {
            const QList<QByteArray> parts = line.simplified().split(' ');
            total = parts.size() >= 2 ? parts[1].toLong() : -1;
        }
    }
    return total;
}

// Every frame of a window: its work (animation tick to buffer swap, the GUI and render share of
// the single-threaded render loop) and the interval since the previous swap.
class FrameMeter {
public:
    explicit FrameMeter(QQuickWindow* window)
        : window_(window)
    {
        ticked_ = QObject::connect(window, &QQuickWindow::afterAnimating, window, [this] {
            if (!inFrame_) {
                work_.start();
                inFrame_ = true;
            }
            if (onTick)
                onTick();
        });
        swapped_ = QObject::connect(window, &QQuickWindow::frameSwapped, window, [this] {
            if (inFrame_)
                works.push_back(static_cast<double>(work_.nsecsElapsed()) / 1e6);
            inFrame_ = false;
            if (interval_.isValid())
                intervals.push_back(static_cast<double>(interval_.nsecsElapsed()) / 1e6);
            interval_.start();
            swapTimes.push_back(static_cast<double>(since_.nsecsElapsed()) / 1e6);
            if (onSwap)
                onSwap();
        });
        since_.start();
    }
    ~FrameMeter()
    {
        QObject::disconnect(ticked_);
        QObject::disconnect(swapped_);
    }
    FrameMeter(const FrameMeter&) = delete;
    FrameMeter& operator=(const FrameMeter&) = delete;

    // Called at each animation tick (to move the scene) and after each swap.
    std::function<void()> onTick;
    std::function<void()> onSwap;

    std::vector<double> works; // ms per frame
    std::vector<double> intervals; // ms between swaps
    std::vector<double> swapTimes; // ms since the meter started, per swap

private:
    QQuickWindow* window_;
    QMetaObject::Connection ticked_;
    QMetaObject::Connection swapped_;
    QElapsedTimer work_;
    QElapsedTimer interval_;
    QElapsedTimer since_;
    bool inFrame_ = false;
};

// One pass of the event loop over what is due now, without waiting; its time in ms.
inline double pageTimedPass()
{
    QElapsedTimer clock;
    clock.start();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

struct PageBenchLifecycle final : CoreLifecycle {
    QCoro::Task<std::string> preload() override { co_return std::string(); }
    QCoro::Task<bool> shutdown(bool) override { co_return true; }
    QCoro::Task<bool> destroy() override { co_return true; }
};

// The app's channel to a stand-in kernel started with the given control, connected.
struct StandInChannel {
    QTemporaryDir dir;
    std::unique_ptr<IpcBridgeLibrary> bridge;
    std::unique_ptr<CoreEventManager> events;
    std::unique_ptr<CoreService> service;
    PageBenchLifecycle lifecycle;
    std::unique_ptr<AppPath> paths;
    std::unique_ptr<CoreController> controller;
    QProcess kernel;

    StandInChannel(const char* bridgePath, const char* kernelPath, const Json& control)
    {
        auto loaded = IpcBridgeLibrary::load(QString::fromUtf8(bridgePath));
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
        if (!pageSpin([this] { return service->transport().readyCompleter().isCompleted(); }))
            qFatal("the pipe server did not start");
        QFile file(dir.filePath("control.json"));
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write the kernel control");
        file.write(QByteArray::fromStdString(control.dump()));
        file.close();
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QUENZIT_KERNEL_CONTROL"), file.fileName());
        kernel.setProcessEnvironment(env);
        kernel.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        kernel.start(QString::fromUtf8(kernelPath), {QString::fromStdString(pipe)});
        if (!pageSpin([this] { return service->isConnected(); }))
            qFatal("the stand-in kernel did not connect");
    }
    ~StandInChannel()
    {
        controller.reset();
        service.reset();
        if (!kernel.waitForFinished(3000))
            kernel.kill();
        kernel.waitForFinished(3000);
    }
    StandInChannel(const StandInChannel&) = delete;
    StandInChannel& operator=(const StandInChannel&) = delete;

    // Runs a task of the channel to its end on this thread's event loop.
    template <class T> T await(QCoro::Task<T> task)
    {
        std::optional<T> out;
        bool done = false;
        [](QCoro::Task<T> inner, std::optional<T>& value, bool& finished) -> QCoro::Task<> {
            value = co_await std::move(inner);
            finished = true;
        }(std::move(task), out, done);
        if (!pageSpin([&] { return done; }, 60000))
            qFatal("a request to the stand-in kernel did not end");
        return std::move(*out);
    }
};

} // namespace quenzit::bench
