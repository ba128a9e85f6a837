#include "stand_in_fixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcessEnvironment>

namespace quenzit::test {

void StandInKernel::SetUp()
{
    ensureQtApp();
    ASSERT_TRUE(dir.isValid());
    paths = std::make_unique<AppPath>(
        AppPath::Folders {path("home"), path("tmp"), path("downloads"), path("bin")},
        [this] { return std::to_string(++nextTempId); });
    auto loaded = IpcBridgeLibrary::load(QStringLiteral(QUENZIT_TEST_BRIDGE_PATH));
    ASSERT_TRUE(loaded.library) << loaded.error;
    bridge = std::move(loaded.library);
    events = std::make_unique<CoreEventManager>(timers, log.sink(), clock);
}

void StandInKernel::TearDown()
{
    // The order matters: stopKernel pumps until the service sees the disconnect, so the service
    // must still exist. Next goes the controller, which was built on the service, then the
    // service, which was built on the bridge.
    stopKernel();
    controller.reset();
    service.reset();
    bridge.reset();
}

void StandInKernel::startService(std::string name)
{
    pipeName = name.empty() ? path("kernel.sock").toStdString() : std::move(name);
    service = std::make_unique<CoreService>(
        CoreService::Collaborators {*bridge, *events, timers, clock, log.sink()}, pipeName);
    controller = std::make_unique<CoreController>(
        *service, lifecycle, *paths, CoreController::kGeoAssetPrefix, log.sink());
    // The server must be listening before a kernel is launched, or the kernel would find no pipe
    // to connect to.
    ASSERT_TRUE(pump([&] { return service->transport().readyCompleter().isCompleted(); }));
}

void StandInKernel::startKernel(Json control)
{
    control["requestLog"] = path("requests.jsonl").toStdString();
    QFile file(path("control.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QByteArray::fromStdString(control.dump()));
    file.close();

    // The old kernel goes before kernelStarting is called, so its disconnect cannot be taken for
    // that of the new one.
    stopKernel();
    // As the runner does: calls asked from here on wait for this kernel.
    if (service)
        service->kernelStarting();
    kernel = std::make_unique<QProcess>();
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QUENZIT_KERNEL_CONTROL"), path("control.json"));
    kernel->setProcessEnvironment(env);
    kernel->setProcessChannelMode(QProcess::ForwardedOutputChannel);
    kernel->start(QStringLiteral(QUENZIT_TEST_KERNEL_PATH), {QString::fromStdString(pipeName)});
    ASSERT_TRUE(kernel->waitForStarted(30000));
}

void StandInKernel::stopKernel()
{
    if (!kernel)
        return;
    if (kernel->state() != QProcess::NotRunning) {
        kernel->kill();
        kernel->waitForFinished(30000);
    }
    kernel.reset();
    // Its end reaches the client before the next kernel starts, as a shutdown makes sure of.
    if (service)
        pump([&] { return !service->isConnected(); });
}

bool StandInKernel::pump(const std::function<bool()>& done)
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (!done()) {
        // This limit is real time, unlike the fake clock, so a condition that never holds fails
        // after 30 seconds instead of hanging.
        if (elapsed.elapsed() > 30000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        timers.runDue();
    }
    return true;
}

std::vector<Json> StandInKernel::requests() const
{
    std::vector<Json> out;
    QFile file(path("requests.jsonl"));
    // A log that cannot be opened counts as no requests, which is the normal state before the
    // first one arrives.
    if (!file.open(QIODevice::ReadOnly))
        return out;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        if (!line.isEmpty())
            out.push_back(Json::parse(line.toStdString()));
    }
    return out;
}

} // namespace quenzit::test
