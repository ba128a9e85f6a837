// What the stand-in pipe server leaves in the folder of its socket.
#include "kernel_test_support.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace quenzit::test {
namespace {

// A server that stops, or a process that ends normally with its server still running, takes its
// socket with it; a socket a killed run left behind is taken over by the next server of that name.
TEST(StandInPipeServer, LeavesNoSocketBehindAndTakesOverOneAKilledRunLeft)
{
    ensureQtApp();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto run = [](const QString& name, const char* mode) {
        auto process = std::make_unique<QProcess>();
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(QStringLiteral(QUENZIT_TEST_PIPE_SERVER_RUN),
            {QStringLiteral(QUENZIT_TEST_BRIDGE_PATH), name, QString::fromLatin1(mode)});
        EXPECT_TRUE(process->waitForFinished(30000)) << mode;
        return process;
    };
    struct Case {
        const char* mode;
        bool killed;
    } cases[] = {{"stop", false}, {"end", false}, {"crash", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        const QString socket = dir.filePath(QString::fromLatin1(c.mode) + QStringLiteral(".sock"));
        const auto ended = run(socket, c.mode);
        if (c.killed) {
            EXPECT_EQ(ended->exitStatus(), QProcess::CrashExit);
            ASSERT_TRUE(QFileInfo::exists(socket)) << "a killed run cannot clean up";
            // The next server of that name listens there, and leaves nothing when it stops.
            const auto next = run(socket, "stop");
            EXPECT_EQ(next->exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(next->exitCode(), 0) << "the stale socket was not taken over";
        } else {
            EXPECT_EQ(ended->exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(ended->exitCode(), 0);
        }
        EXPECT_FALSE(QFileInfo::exists(socket));
    }
}

} // namespace
} // namespace quenzit::test
