// The single instance across real processes: the lock, its release when the holder dies, and links
// handed from a refused process to the running one.
#include "common/system/single_instance_lock.h"
#include "probe_process.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <signal.h>

namespace quenzit::test {
namespace {

// Every test has its own home directory, handed to the probe processes, so locks and sockets of
// different tests never meet. The test process itself can take the same lock through lockPath().
class InstanceProcessTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // A holder's child survives the holder by design of these tests, so it has to be ended
        // here by its pid.
        for (qint64 pid : children)
            ::kill(pid_t(pid), SIGKILL);
    }

    QString lockPath() const { return home.filePath(QStringLiteral("Vorlane.lock")); }

    // Starts the holder and waits until it holds the lock.
    std::unique_ptr<Probe> startHolder(const QStringList& links = {})
    {
        // Links follow the home directory as further arguments, as they would on a real start.
        auto holder = std::make_unique<Probe>(QStringList {QStringLiteral("instance"), home.path()} + links);
        EXPECT_TRUE(holder->waitFor("holding")) << holder->output().constData();
        // The pid is recorded only if the holder reports a child; a test that depends on one must
        // check that children is not empty.
        if (holder->waitFor("child "))
            children.push_back(holder->lineAfter("child ")->toLongLong());
        return holder;
    }

    QTemporaryDir home;
    std::vector<qint64> children;
};

TEST_F(InstanceProcessTest, TheLockKeepsOthersOutUntilItsHolderDiesEvenWhenItsChildLivesOn)
{
    {
        // The inner block ends this process's hold on the lock; otherwise the holder started below
        // could not get it.
        SingleInstanceLock mine(lockPath());
        ASSERT_TRUE(mine.acquire());
        EXPECT_TRUE(mine.acquire()) << "a held lock answers true again";
        // The probe exits with 3 when the lock is refused and with 0 when it gets it.
        EXPECT_EQ(Probe::run({QStringLiteral("try-lock"), lockPath()}), 3);
    }

    auto holder = startHolder();
    EXPECT_EQ(Probe::run({QStringLiteral("try-lock"), lockPath()}), 3);
    holder->killHard();
    ASSERT_FALSE(children.empty());
    // Without a living child the next check would prove nothing about what the child inherited.
    EXPECT_TRUE(processRuns(children.front())) << "the holder's child outlives it";
    EXPECT_EQ(Probe::run({QStringLiteral("try-lock"), lockPath()}), 0)
        << "the lock goes with its holder, not with the children it started";
}

TEST_F(InstanceProcessTest, ARefusedProcessHandsItsLinksToTheRunningOneAndEndsWithZero)
{
    auto holder = startHolder(
        {QStringLiteral("quenzit://install-config?url=https%3A%2F%2Fa.example%2Fsub%3Fx%3D1%26y%3D2")});
    // The link arrives percent-encoded and is reported decoded: %3F becomes "?", %3D "=" and %26
    // "&".
    EXPECT_TRUE(holder->waitFor("install: https://a.example/sub?x=1&y=2")) << holder->output().constData();

    for (const QString& link : {QStringLiteral("quenzit://install-config?url=second"),
             QStringLiteral("quenzit://install-config?url=third")}) {
        // "--flag" is no link and must not disturb the one after it.
        Probe second({QStringLiteral("instance"), home.path(), QStringLiteral("--flag"), link});
        EXPECT_TRUE(second.waitForExit());
        EXPECT_EQ(second.exitCode(), 0);
        EXPECT_FALSE(second.output().contains("holding"));
    }
    // Each sender has exited before the next starts. Waiting for the last link first lets the
    // earlier one be looked up in the collected output without another wait.
    EXPECT_TRUE(holder->waitFor("install: third")) << holder->output().constData();
    EXPECT_TRUE(holder->output().contains("install: second\n")) << holder->output().constData();
    EXPECT_TRUE(holder->output().contains("[APP] onAppLink: quenzit://install-config?url=second\n"));
}

TEST_F(InstanceProcessTest, ANewHolderReplacesTheSocketADeadOneLeft)
{
    auto first = startHolder();
    first->killHard();
    // A killed process removes nothing, so its socket file stays. The test needs this leftover:
    // the next holder must serve under the same name despite it.
    ASSERT_TRUE(QFileInfo::exists(home.filePath(QStringLiteral("link.sock"))));

    auto next = startHolder();
    Probe third(
        {QStringLiteral("instance"), home.path(), QStringLiteral("quenzit://install-config?url=later")});
    EXPECT_TRUE(third.waitForExit());
    EXPECT_EQ(third.exitCode(), 0);
    EXPECT_TRUE(next->waitFor("install: later")) << next->output().constData();
}

} // namespace
} // namespace quenzit::test
