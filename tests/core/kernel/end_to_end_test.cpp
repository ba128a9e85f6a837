// The kernel brought up for real: the pipe-server library, the stand-in kernel, the stand-in "sc"
// and the helper service itself on a loopback port of the test's choosing.
#include "kernel_test_support.h"
#include "tiny_http_server.h"

#include "common/http/request.h"
#include "common/system/build_settings.h"
#include "core/actions/core_action.h"
#include "core/kernel/core_runner.h"
#include "core/kernel/ipc_bridge_library.h"
#include "core/kernel/pipe_name.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quenzit {
namespace {

using test::pumpUntil;

class KernelEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::ensureQtApp();
        ASSERT_TRUE(dir.isValid());
        QDir().mkpath(path("bin"));
        for (const char* name : {"quenzitCore", "quenzitHelperService"}) {
            const QString target = path("bin/") + QLatin1String(name);
            ASSERT_TRUE(QFile::copy(QStringLiteral(QUENZIT_TEST_BIN_DIR "/") + QLatin1String(name), target));
            QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        writeControl();
        qputenv("QUENZIT_KERNEL_CONTROL", path("control.json").toLocal8Bit());

        auto loaded = IpcBridgeLibrary::load(QStringLiteral(QUENZIT_TEST_BRIDGE_PATH));
        ASSERT_TRUE(loaded.library) << loaded.error;
        bridge = std::move(loaded.library);
        events = std::make_unique<CoreEventManager>(qtTimerSource(), log.sink());
        service = std::make_unique<CoreService>(
            CoreService::Collaborators {*bridge, *events, qtTimerSource(), systemClock(), log.sink()},
            // The service starts the kernel only with a pipe name of the app's own form.
            pipeNameFor(int(QRandomGenerator::global()->bounded(10000))));
    }

    void TearDown() override
    {
        if (controller) {
            // The exit path: the facade hands the teardown on to the runner.
            auto destroyed = test::start(controller->destroy());
            pumpUntil([&] { return destroyed->done; });
        }
        if (helperProcess) {
            helperProcess->terminate();
            helperProcess->waitForFinished(30000);
        }
        action.reset();
        controller.reset();
        runner.reset();
        service.reset();
        bridge.reset();
        qunsetenv("QUENZIT_KERNEL_CONTROL");
    }

    QString path(const QString& name) const { return dir.filePath(name); }

    // A loopback port nobody listens on, so that no other program hears this test's requests.
    static quint16 unusedPort()
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        return probe.serverPort();
    }

    // `methods` steers single requests (the control's "methods" object).
    void writeControl(Json methods = Json::object())
    {
        QFile file(path("control.json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        Json control = Json::object();
        control["requestLog"] = path("requests.jsonl").toStdString();
        control["methods"] = std::move(methods);
        file.write(QByteArray::fromStdString(control.dump()));
    }

    void setServiceState(const char* state)
    {
        QFile file(path("state"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(state);
    }

    // The helper service from the app's folder, on a free port, accepting this test program.
    void startHelperService()
    {
        helperProcess = std::make_unique<QProcess>();
        helperProcess->start(paths.helperPath(),
            {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--client"),
                QCoreApplication::applicationFilePath()});
        ASSERT_TRUE(helperProcess->waitForStarted(30000));
        static const QRegularExpression listening(QStringLiteral("listening on 127\\.0\\.0\\.1:(\\d+)"));
        QByteArray output;
        ASSERT_TRUE(pumpUntil([&] {
            helperProcess->waitForReadyRead(10);
            output += helperProcess->readAllStandardOutput();
            return listening.match(QString::fromUtf8(output)).hasMatch();
        }));
        helperPort = quint16(listening.match(QString::fromUtf8(output)).captured(1).toUInt());
    }

    // The app's side, asking the helper service on `port`.
    void build(quint16 port)
    {
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QUENZIT_SC_STATE"), path("state"));
        query = std::make_unique<ProcessServiceQuery>(
            qtTimerSource(), QStringLiteral(QUENZIT_TEST_SC_PATH), env);
        request = std::make_unique<Request>(helperTimers,
            Request::HelperService {
                paths.corePath(), std::string(BuildSettings::kernelDigest()), &listenerCheck, port});
        windows = std::make_unique<Windows>(
            Windows::Collaborators {shell, *query, *request, qtTimerSource(), paths, log.sink()});
        system = std::make_unique<System>(windows.get());
        runner = std::make_unique<CoreRunner>(CoreRunner::Collaborators {
            *service, *events, *system, *request, paths, qtTimerSource(), log.sink()});
        controller = std::make_unique<CoreController>(
            *service, *runner, paths, CoreController::kGeoAssetPrefix, log.sink());
        action = std::make_unique<CoreAction>(CoreAction::Collaborators {*controller, qtTimerSource(),
            [this](CoreStatus status) { statuses.push_back(status); }, [] { return std::int64_t(10); },
            []() -> QCoro::Task<> { co_return; }, [](std::string_view, std::string_view) {}, log.sink()});
    }

    void connectAndInit()
    {
        auto up = test::start(action->bringUp());
        ASSERT_TRUE(pumpUntil([&] { return up->done; }));
        ASSERT_FALSE(up->error);
        ASSERT_EQ(up->value, true);
    }

    std::vector<std::string> kernelMethods() const
    {
        std::vector<std::string> methods;
        QFile file(path("requests.jsonl"));
        if (!file.open(QIODevice::ReadOnly))
            return methods;
        while (!file.atEnd()) {
            const QByteArray line = file.readLine().trimmed();
            if (!line.isEmpty())
                methods.push_back(Json::parse(line.toStdString()).value("method", ""));
        }
        return methods;
    }

    QTemporaryDir dir;
    test::LogCapture log;
    AppPath paths {AppPath::Folders {dir.filePath(QStringLiteral("home")),
                       dir.filePath(QStringLiteral("tmp")), dir.path(), dir.filePath(QStringLiteral("bin"))},
        [] { return std::string("1"); }};
    ProcessListenerCheck listenerCheck {paths.helperPath()};
    // The real helper service hashes the kernel before it answers "/start"; under a sanitizer on a
    // busy machine that can take longer than the 2 seconds the app waits.
    test::StretchedTimerSource helperTimers {10};
    StandInWindowsShell shell;
    std::unique_ptr<IpcBridgeLibrary> bridge;
    std::unique_ptr<CoreEventManager> events;
    std::unique_ptr<CoreService> service;
    std::unique_ptr<CoreController> controller;
    std::unique_ptr<ProcessServiceQuery> query;
    std::unique_ptr<Request> request;
    std::unique_ptr<Windows> windows;
    std::unique_ptr<System> system;
    std::unique_ptr<CoreRunner> runner;
    std::unique_ptr<CoreAction> action;
    std::unique_ptr<QProcess> helperProcess;
    quint16 helperPort = 0;
    std::vector<CoreStatus> statuses;
};

TEST_F(KernelEndToEnd, ChildKernelConnectsAndIsInitialised)
{
    build(unusedPort()); // no service installed: the query fails
    connectAndInit();
    EXPECT_EQ(statuses, (std::vector<CoreStatus> {CoreStatus::connecting, CoreStatus::connected}));
    EXPECT_NE(runner->process(), nullptr);
    for (const QString& file : CoreController::geoDataFiles())
        EXPECT_TRUE(QFile::exists(QDir(paths.homeDirPath()).filePath(file))) << file.toStdString();
    const auto methods = kernelMethods();
    EXPECT_NE(std::find(methods.begin(), methods.end(), "initClash"), methods.end());
    EXPECT_TRUE(log.contains(LogLevel::info, "init result: true"));
}

TEST_F(KernelEndToEnd, HelperServiceStartsTheKernelAndStopsItAtShutdown)
{
    startHelperService();
    setServiceState("running");
    build(helperPort);
    connectAndInit();
    EXPECT_EQ(statuses.back(), CoreStatus::connected);
    EXPECT_EQ(runner->process(), nullptr);
    const auto methods = kernelMethods();
    EXPECT_NE(std::find(methods.begin(), methods.end(), "initClash"), methods.end());

    // "/stop" ends the service's kernel, whose pipe then reports the disconnect.
    auto stopped = test::start(runner->shutdown(true));
    ASSERT_TRUE(pumpUntil([&] { return stopped->done; }));
    EXPECT_EQ(stopped->value, true);
}

TEST_F(KernelEndToEnd, KernelTheHelperRefusesStartsAsChild)
{
    startHelperService();
    setServiceState("running");
    // Another build of the kernel: its digest is not the one the service accepts.
    QFile kernel(paths.corePath());
    ASSERT_TRUE(kernel.open(QIODevice::Append));
    kernel.write("\n");
    kernel.close();
    build(helperPort);
    // The service itself is healthy; only its answer to "/start" sends the kernel elsewhere.
    auto admin = test::start(system->checkIsAdmin());
    ASSERT_TRUE(pumpUntil([&] { return admin->done; }));
    EXPECT_EQ(admin->value, true);
    connectAndInit();
    EXPECT_EQ(statuses.back(), CoreStatus::connected);
    EXPECT_NE(runner->process(), nullptr);
}

TEST_F(KernelEndToEnd, LookAlikeServiceIsNotTrusted)
{
    // Answers the public digest to anyone, but is not the installed service's process.
    test::TinyHttpServer lookAlike([](const auto&) {
        return test::TinyHttpServer::Answer {200,
            QByteArray(
                BuildSettings::kernelDigest().data(), qsizetype(BuildSettings::kernelDigest().size()))};
    });
    setServiceState("running");
    build(lookAlike.port());
    auto status = test::start(windows->checkService());
    ASSERT_TRUE(pumpUntil([&] { return status->done; }));
    EXPECT_EQ(status->value, WindowsHelperServiceStatus::presence);
    connectAndInit();
    EXPECT_EQ(statuses.back(), CoreStatus::connected);
    EXPECT_NE(runner->process(), nullptr);
    // Only "/stop" ever reached it.
    for (const auto& received : lookAlike.received)
        EXPECT_EQ(received.path, "/stop");
}

// Replies the kernel sends for a call that cannot be read as its answer end the call at once: the
// start-up's questions come back with their neutral answers instead of after 180 s each.
TEST_F(KernelEndToEnd, RepliesThatCannotBeReadEndTheirCallsAtOnce)
{
    writeControl({{"getIsInit", {{"wrongKind", true}}},
        {"getProxies", {{"raw", R"({"method":"getProxies","data":{"proxies":},"id":"{id}"})"}}}});
    build(unusedPort());
    QElapsedTimer clock;
    clock.start();
    connectAndInit();
    EXPECT_TRUE(log.contains(LogLevel::info, "init result: true")) << "not initialised yet, so initialised";

    auto isInit = test::start(controller->isInit());
    auto proxies = test::start(controller->getProxies());
    ASSERT_TRUE(pumpUntil([&] { return isInit->done && proxies->done; }));
    EXPECT_EQ(isInit->value, false);
    EXPECT_TRUE(proxies->value->all.empty());
    EXPECT_LT(clock.elapsed(), CoreService::kDefaultCallTimeout.count() / 2);
    EXPECT_TRUE(log.contains(LogLevel::error, "Failed to parse transport data: "));
    const auto methods = kernelMethods();
    EXPECT_EQ(std::count(methods.begin(), methods.end(), "getProxies"), 1);
}

TEST_F(KernelEndToEnd, KernelThatCannotStartEndsDisconnected)
{
    ASSERT_TRUE(QFile::remove(paths.corePath()));
    build(unusedPort());
    auto connected = test::startVoid(action->connectCore());
    ASSERT_TRUE(pumpUntil([&] { return connected->done; }));
    EXPECT_EQ(statuses, (std::vector<CoreStatus> {CoreStatus::connecting, CoreStatus::disconnected}));
    EXPECT_TRUE(log.contains(LogLevel::error, "Failed to start core process: "));
}

} // namespace
} // namespace quenzit
