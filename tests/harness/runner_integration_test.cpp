// Starts the real runner offscreen: the app library loads, its root window renders, the plug-ins
// registered their channels with the registrar, and a termination request ends the process with 0.
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <functional>
#include <map>

#include <gtest/gtest.h>

namespace {

bool waitForLine(QProcess& process, const QByteArray& line, QByteArray& seen, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        seen += process.readAllStandardOutput();
        if (seen.contains(line))
            return true;
        if (process.state() == QProcess::NotRunning)
            return false;
        process.waitForReadyRead(100);
    }
    return false;
}

QByteArray readRunFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeRunFile(const QString& path, const QByteArray& text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

// Polls with a bound: processes, files and the kernel are watched for readiness, never slept on.
bool eventually(const std::function<bool()>& condition, int timeoutMs = 30000)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        if (condition())
            return true;
        QThread::msleep(50);
    }
    return condition();
}

// The stand-in kernels the process started (children named quenzitCore).
std::vector<qint64> kernelChildren(qint64 parent)
{
    std::vector<qint64> found;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool numeric = false;
        const qint64 pid = entry.toLongLong(&numeric);
        if (!numeric)
            continue;
        const QByteArray stat = readRunFile(QStringLiteral("/proc/%1/stat").arg(pid));
        const int close = stat.lastIndexOf(')');
        if (close < 0 || !stat.mid(0, close).contains("(quenzitCore"))
            continue;
        const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
        if (fields.size() > 1 && fields[1].toLongLong() == parent)
            found.push_back(pid);
    }
    return found;
}

bool processGone(qint64 pid)
{
    const QByteArray stat = readRunFile(QStringLiteral("/proc/%1/stat").arg(pid));
    if (stat.isEmpty())
        return true;
    const int close = stat.lastIndexOf(')');
    return close >= 0 && stat.mid(close + 2, 1) == "Z";
}

// One run of the real runner over a home of its own, with the shell and kernel stand-ins
// controlled through files the test can rewrite while the app runs.
class AppRun {
public:
    explicit AppRun(QTemporaryDir& home, QByteArray kernelControl = "{}")
        : home_(home)
    {
        writeControl({});
        writeRunFile(kernelControlPath(), kernelControl);
    }

    QString path(const char* name) const { return home_.filePath(QString::fromLatin1(name)); }
    QString shellLogPath() const { return path("shell.log"); }
    QString proxyStatePath() const { return path("proxy.json"); }
    QString kernelControlPath() const { return path("kernel.json"); }
    QString kernelRequestsPath() const { return path("kernel-requests.log"); }

    // The shell control with the given tray steps.
    void writeControl(const QByteArray& traySteps)
    {
        writeRunFile(path("shell.json"),
            QStringLiteral(R"({"log": "%1", "systemProxy": {"state": "%2"}, "tray": [%3]})")
                .arg(shellLogPath(), proxyStatePath(), QString::fromUtf8(traySteps))
                .toUtf8());
    }
    void setKernelControl(const QByteArray& control) { writeRunFile(kernelControlPath(), control); }

    void start(QProcess& process) const
    {
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("HOME"), home_.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), path("config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), path("data"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), path("cache"));
        env.insert(QStringLiteral("QUENZIT_SHELL_CONTROL"), path("shell.json"));
        env.insert(QStringLiteral("QUENZIT_KERNEL_CONTROL"), kernelControlPath());
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(QUENZIT_TEST_RUNNER_PATH), {});
    }

    QByteArray shellLog() const { return readRunFile(shellLogPath()); }
    QByteArray kernelRequests() const { return readRunFile(kernelRequestsPath()); }

    // Every file of the home but the test's own, the logs and the locks (the second instance meets
    // the lock by trying it), with its size and time stamp.
    std::map<std::string, std::string> storedData() const
    {
        std::map<std::string, std::string> files;
        QDirIterator it(home_.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            const QFileInfo info(file);
            if (info.path() == home_.path() || file.contains(QStringLiteral("log"))
                || file.endsWith(QStringLiteral(".lock")))
                continue;
            files[file.toStdString()]
                = std::to_string(info.size()) + '@' + std::to_string(info.lastModified().toMSecsSinceEpoch());
        }
        return files;
    }

private:
    QTemporaryDir& home_;
};

QByteArray requestLogControl(const QString& requestLog, bool outlivePipe = false)
{
    return QStringLiteral(R"({"requestLog": "%1", "outlivePipe": %2})")
        .arg(requestLog, outlivePipe ? QStringLiteral("true") : QStringLiteral("false"))
        .toUtf8();
}

} // namespace

TEST(Runner, LoadsAppRegistersPluginAndQuitsCleanly)
{
    QProcess process;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(QUENZIT_TEST_RUNNER_PATH), {});
    ASSERT_TRUE(process.waitForStarted(30000));

    QByteArray seen;
    // The channels are listed one per line, sorted: the stand-in system proxy, then the Wi-Fi plug-in.
    EXPECT_TRUE(waitForLine(process, "[RUNNER] channels: proxy\nwifi_ssid\n", seen, 45000))
        << seen.constData();
    EXPECT_TRUE(waitForLine(process, "[APP] main window ready\n", seen, 45000))
        << seen.constData() << process.readAllStandardError().constData();

    process.terminate();
    ASSERT_TRUE(process.waitForFinished(25000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().constData();
}

// A termination request from the system takes the app's exit path: the system proxy is cleared
// through the plug-in and the kernel ends before the process ends with 0.
TEST(Runner, TerminationRequestTakesTheExitPath)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString log = home.filePath(QStringLiteral("shell.log"));
    QProcess process;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    env.insert(QStringLiteral("QUENZIT_SHELL_CONTROL"),
        QStringLiteral(R"({"log": "%1", "systemProxy": {"state": "%2"}})")
            .arg(log, home.filePath(QStringLiteral("proxy.json"))));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(QUENZIT_TEST_RUNNER_PATH), {});
    ASSERT_TRUE(process.waitForStarted(30000));

    QByteArray seen;
    ASSERT_TRUE(waitForLine(process, "[Core] connected\n", seen, 45000))
        << seen.constData() << process.readAllStandardError().constData();
    const std::vector<qint64> kernels = kernelChildren(process.processId());
    ASSERT_EQ(kernels.size(), 1u);
    process.terminate();
    ASSERT_TRUE(process.waitForFinished(25000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().constData();

    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "the stand-in logged nothing";
    const QByteArray lines = file.readAll();
    EXPECT_TRUE(lines.contains(R"("method":"StopProxy")")) << lines.constData();
    EXPECT_TRUE(eventually([&] { return processGone(kernels.front()); }, 10000));
}

// Launch, kernel connected and configured, power on and exit through the tray: the system proxy is
// set with the mixed port and cleared again, the kernel ends with the app, which exits with 0.
TEST(RunnerEndToEnd, PowerOnAndExitThroughTheTray)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    AppRun run(home);
    run.setKernelControl(requestLogControl(run.kernelRequestsPath()));
    QProcess process;
    run.start(process);
    ASSERT_TRUE(process.waitForStarted(30000));

    QByteArray seen;
    ASSERT_TRUE(waitForLine(process, "[Core] connected\n", seen, 60000))
        << seen.constData() << process.readAllStandardError().constData();
    EXPECT_TRUE(seen.contains("[APP] main window ready\n")) << seen.constData();
    EXPECT_TRUE(eventually([&] { return run.kernelRequests().contains("setupConfig"); }))
        << run.kernelRequests().constData();
    const std::vector<qint64> kernels = kernelChildren(process.processId());
    ASSERT_EQ(kernels.size(), 1u);

    run.writeControl(R"({"id": 1, "choose": "toggleStart"})");
    EXPECT_TRUE(eventually([&] {
        return run.shellLog().contains(R"("method":"StartProxy","piece":"proxy","port":7890)");
    })) << run.shellLog().constData();
    EXPECT_TRUE(eventually([&] { return run.kernelRequests().contains("startListener"); }))
        << run.kernelRequests().constData();

    run.writeControl(R"({"id": 1, "choose": "toggleStart"}, {"id": 2, "choose": "exit"})");
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().constData();
    const QByteArray log = run.shellLog();
    EXPECT_GT(log.lastIndexOf(R"("method":"StopProxy")"), log.indexOf(R"("method":"StartProxy")"))
        << log.constData();
    EXPECT_TRUE(eventually([&] { return processGone(kernels.front()); }, 10000));
}

// A second start while one runs ends with 0 before any window and leaves the stored data alone.
TEST(RunnerEndToEnd, SecondStartEndsBeforeAnyWindowTouchingNoStoredData)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    AppRun run(home);
    QProcess first;
    run.start(first);
    QByteArray seen;
    ASSERT_TRUE(waitForLine(first, "[Core] connected\n", seen, 60000)) << seen.constData();
    // The first instance's own start-up writes settle first.
    auto stored = run.storedData();
    ASSERT_TRUE(eventually([&] {
        QThread::msleep(500);
        auto now = run.storedData();
        const bool settled = now == stored;
        stored = std::move(now);
        return settled;
    }));
    ASSERT_FALSE(stored.empty());

    QProcess second;
    run.start(second);
    ASSERT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    const QByteArray output = second.readAllStandardOutput();
    EXPECT_TRUE(output.contains("[APP] another instance runs")) << output.constData();
    EXPECT_FALSE(output.contains("main window ready")) << output.constData();
    EXPECT_EQ(run.storedData(), stored);
    EXPECT_EQ(first.state(), QProcess::Running);

    first.terminate();
    ASSERT_TRUE(first.waitForFinished(30000));
    EXPECT_EQ(first.exitCode(), 0);
}

// A client killed with the system proxy set takes its kernel along, and the next start gives the
// network back before anything else, even when that start ends on the error screen.
TEST(RunnerEndToEnd, KilledClientTakesItsKernelAndTheNextStartClearsTheSystemProxy)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    AppRun run(home);
    // The kernel is told to stay when its pipe goes: only the tie to the client can end it.
    run.setKernelControl(requestLogControl(run.kernelRequestsPath(), true));
    QProcess process;
    run.start(process);
    QByteArray seen;
    ASSERT_TRUE(waitForLine(process, "[Core] connected\n", seen, 60000)) << seen.constData();
    // Powered on once the initial status has applied the profile.
    ASSERT_TRUE(eventually([&] { return run.kernelRequests().contains("setupConfig"); }));
    run.writeControl(R"({"id": 1, "choose": "toggleStart"})");
    ASSERT_TRUE(eventually([&] { return readRunFile(run.proxyStatePath()).contains(R"("enabled":true)"); }))
        << run.shellLog().constData();
    const std::vector<qint64> kernels = kernelChildren(process.processId());
    ASSERT_EQ(kernels.size(), 1u);

    ::kill(pid_t(process.processId()), SIGKILL);
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_TRUE(eventually([&] { return processGone(kernels.front()); }, 10000))
        << "the kernel outlived its client";
    ASSERT_TRUE(readRunFile(run.proxyStatePath()).contains(R"("enabled":true)"));

    // Settings of today's layout that cannot be read: the start ends on the error screen.
    QString preferences;
    QDirIterator it(
        home.path(), {QStringLiteral("preferences.json")}, QDir::Files, QDirIterator::Subdirectories);
    ASSERT_TRUE(it.hasNext());
    preferences = it.next();
    writeRunFile(preferences, R"({"version": 2, "config": "{\"networkProps\": 5}"})");
    run.writeControl({});
    QProcess next;
    run.start(next);
    EXPECT_TRUE(eventually([&] { return readRunFile(run.proxyStatePath()).contains(R"("enabled":false)"); }))
        << run.shellLog().constData();
    next.terminate();
    ASSERT_TRUE(next.waitForFinished(30000));
    EXPECT_FALSE(next.readAllStandardOutput().contains("[Core] connected"));
}
