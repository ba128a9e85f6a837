// Starts the real runner offscreen: the app library loads, its root window renders, the plug-ins
// registered their channels with the registrar, and a termination request ends the process with 0.
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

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
// through the plug-in before the process ends with 0.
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
    ASSERT_TRUE(waitForLine(process, "[APP] main window ready\n", seen, 45000))
        << seen.constData() << process.readAllStandardError().constData();
    process.terminate();
    ASSERT_TRUE(process.waitForFinished(25000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().constData();

    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "the stand-in logged nothing";
    const QByteArray lines = file.readAll();
    EXPECT_TRUE(lines.contains(R"("method":"StopProxy")")) << lines.constData();
}
