// The app's own channel to the stand-in kernel for the benchmarks: the pipe-server library, the
// channel and a kernel controller, with the stand-in started under a control of the benchmark's.
// Header only: each benchmark program compiles it in.
#pragma once

#include "common/files/app_path.h"
#include "common/json/json_reader.h"
#include "common/time/timer_source.h"
#include "core/kernel/core_controller.h"
#include "core/kernel/core_event_manager.h"
#include "core/kernel/core_lifecycle.h"
#include "core/kernel/core_service.h"
#include "core/kernel/ipc_bridge_library.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace quenzit::bench {

// Turns the event loop until `done` holds or the limit passes; true when it held.
inline bool pageSpin(const std::function<bool()>& done, int limitMs = 20000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < limitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

struct IdleCoreLifecycle final : CoreLifecycle {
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
    IdleCoreLifecycle lifecycle;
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

    // Starts the kernel on a profile: its home gets the geo-data files its start copies in (the
    // stand-in never reads them) and the profile as config.yaml, then it is initialised and loads it.
    void startOn(const QByteArray& profileYaml)
    {
        const QString home = paths->homeDirPath();
        QDir().mkpath(home);
        for (const QString& name : CoreController::geoDataFiles()) {
            QFile geo(QDir(home).filePath(name));
            if (!geo.open(QIODevice::WriteOnly))
                qFatal("cannot write %s", qPrintable(geo.fileName()));
        }
        QFile config(QDir(home).filePath(QStringLiteral("config.yaml")));
        if (!config.open(QIODevice::WriteOnly))
            qFatal("cannot write the profile");
        config.write(profileYaml);
        config.close();
        if (!await(controller->init(10)))
            qFatal("the stand-in kernel did not initialise");
        const std::optional<std::string> loaded = await(controller->setupConfig(SetupParams {}));
        if (!loaded || !loaded->empty())
            qFatal("the stand-in kernel did not load the profile: %s", loaded ? loaded->c_str() : "no reply");
    }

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
