// Starts the real runner offscreen: the app library loads, its root window renders, the plug-ins
// registered their channels with the registrar, and a termination request ends the process with 0.
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>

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
