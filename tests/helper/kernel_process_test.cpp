// Starting, stopping and capturing a real kernel program through the system's process layer.
#include "test_files.h"

#include "service/hub/held_file.h"
#include "service/hub/kernel_hub.h"
#include "service/hub/process.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace quenzit::helper {
namespace {

using testing::eventually;
using testing::kPipe;
using testing::readFile;

struct Record {
    long pid = 0;
    std::vector<std::string> args;
};

// The fake kernel writes "pid N" and then one "length:argument" line per argument.
std::optional<Record> readRecord(const std::filesystem::path& file)
{
    // Empty text counts as not written yet, which makes awaitRecord() poll again. The fake kernel
    // renames a finished temporary file into place, so text that is there is whole.
    const std::string text = readFile(file);
    if (text.empty())
        return std::nullopt;
    Record r;
    std::size_t at = text.find('\n');
    // The number starts after the four characters of "pid ". For "pid 123" the line feed is at 7,
    // so 7 - 4 = 3 characters are taken.
    r.pid = std::stol(text.substr(4, at - 4));
    ++at;
    while (at < text.size()) {
        const auto colon = text.find(':', at);
        const auto length = std::stoul(text.substr(at, colon - at));
        r.args.push_back(text.substr(colon + 1, length));
        // Steps over the colon, the argument and its line feed. For "3:a b" that is 1 + 3 + 1 past
        // the colon's position. Going by length lets an argument contain line feeds or colons
        // itself.
        at = colon + 1 + length + 1;
    }
    return r;
}

// Signal 0 delivers nothing and only checks that the process exists. Only ESRCH counts as gone; a
// refusal for lack of permission means that it is still there.
bool processGone(long pid)
{
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// Runs the fake kernel either directly through the launcher or through the hub. The kernel is
// steered by environment variables, which it inherits from the test process. These outlast a
// single test, so the constructor sets or clears all three each time.
class KernelProcessTest : public ::testing::Test {
protected:
    KernelProcessTest()
        : kernel(QUENZIT_TEST_FAKE_KERNEL)
        , record(dir.path() / "record")
        , launcher(makeSystemProcessLauncher())
        , hub(HubSettings {fileDigest(kernel), std::chrono::milliseconds(5000), 64}, *launcher)
    {
        ::setenv("FAKE_KERNEL_RECORD", record.c_str(), 1);
        ::unsetenv("FAKE_KERNEL_STDERR");
        ::unsetenv("FAKE_KERNEL_EXIT");
    }
    // Ends a kernel the hub still runs, so that it does not go on beyond its test.
    ~KernelProcessTest() override { hub.handleStop(); }

    // Waits for a kernel's record and deletes it, so the next call can only see the record of a
    // later start. If none arrives, the test is marked as failed and the caller gets a record with
    // pid 0 and no arguments.
    Record awaitRecord()
    {
        std::optional<Record> r;
        EXPECT_TRUE(eventually([&] { return (r = readRecord(record)).has_value(); }));
        std::filesystem::remove(record);
        return r.value_or(Record {});
    }

    // Must be called before the start, since the kernel inherits the variable when it is launched.
    void errorOutput(const std::string& bytes)
    {
        ::setenv("FAKE_KERNEL_STDERR", dir.write("stderr", bytes).c_str(), 1);
    }

    // The order of these members matters: record needs dir, and hub needs both kernel and
    // launcher. Destruction runs the other way, so the hub goes before the launcher it refers to.
    testing::TempDir dir;
    std::string kernel;
    std::filesystem::path record;
    std::unique_ptr<ProcessLauncher> launcher;
    KernelHub hub;
};

TEST_F(KernelProcessTest, TheArgumentArrivesWholeAndUnchanged)
{
    // These values break careless quoting or splitting: spaces, quotes, a backslash at the very
    // end, an empty argument, bytes outside ASCII and a tab.
    const std::string args[] = {
        kPipe,
        "a b",
        "say \"hi\" \\\"there\\\"",
        "trailing\\",
        "",
        "\xC3\xA9t\xC3\xA9 \t tab",
    };
    const HeldFile file = HeldFile::open(kernel);
    for (const auto& arg : args) {
        Spawned s = launcher->launch(file, arg);
        ASSERT_TRUE(s.process) << s.failure;
        const Record r = awaitRecord();
        EXPECT_EQ(r.args, std::vector<std::string> {arg});
        s.process->terminate();
        EXPECT_TRUE(s.process->waitForExit(std::chrono::seconds(30)));
    }
    // The explicit length of 3 keeps the NUL and the "b"; built from the literal alone, the string
    // would end after "a".
    const Spawned nul = launcher->launch(file, std::string("a\0b", 3));
    EXPECT_FALSE(nul.process);
    EXPECT_EQ(nul.failure, "nul byte found in provided data");
}

TEST_F(KernelProcessTest, RunsTheHeldFileEvenWhenThePathWasSwappedAfterHashing)
{
    const auto copy = dir.path() / "kernel";
    std::filesystem::copy_file(kernel, copy);
    std::filesystem::permissions(copy, std::filesystem::perms::owner_all);
    // The file is opened before the rename below. The rename puts another file under the same path
    // but leaves the opened one as it was.
    const HeldFile file = HeldFile::open(copy.string());
    const std::string digest = file.digest();

    // Someone replaces the file between the check and the start.
    const auto swapped = dir.write("swapped", "#!/bin/sh\necho \"pid 1\" > \"$FAKE_KERNEL_RECORD\"\n");
    std::filesystem::permissions(swapped, std::filesystem::perms::owner_all);
    std::filesystem::rename(swapped, copy);
    // Makes sure that the path now leads to different contents, without which the rest would prove
    // nothing.
    ASSERT_NE(fileDigest(copy.string()), digest);

    Spawned s = launcher->launch(file, kPipe);
    ASSERT_TRUE(s.process) << s.failure;
    const Record r = awaitRecord();
    EXPECT_NE(r.pid, 1) << "the swapped-in script ran";
    EXPECT_EQ(r.args, std::vector<std::string> {kPipe});
    s.process->terminate();
    EXPECT_TRUE(s.process->waitForExit(std::chrono::seconds(30)));
}

TEST_F(KernelProcessTest, OnlyRegularFilesAreHeldAndTheirDigestIsTheContentsDigest)
{
    const auto abc = dir.write("abc", "abc");
    EXPECT_EQ(fileDigest(abc.string()), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // An empty file still has a digest, whereas the absent file at the end of this test gives an
    // empty string.
    EXPECT_EQ(fileDigest(dir.write("empty", "").string()),
        "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    const auto fifo = dir.path() / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Nothing writes to this pipe, and an ordinary blocking open for reading would wait for a
    // writer. The refusal therefore has to come without such a wait.
    EXPECT_FALSE(HeldFile::open(fifo.string()).isOpen());
    EXPECT_FALSE(HeldFile::open(dir.path().string()).isOpen());
    EXPECT_FALSE(HeldFile::open("/dev/null").isOpen());
    EXPECT_EQ(fileDigest((dir.path() / "absent").string()), "");
}

TEST_F(KernelProcessTest, AMatchingStartEndsTheRunningKernelFirst)
{
    ASSERT_EQ(hub.handleStart({kernel, kPipe}), "");
    const Record first = awaitRecord();
    // Without this check the test below could pass for a kernel that had never been running.
    ASSERT_FALSE(processGone(first.pid));

    ASSERT_EQ(hub.handleStart({kernel, "\\\\.\\pipe\\VorlaneCore_0"}), "");
    EXPECT_TRUE(processGone(first.pid)) << "the old kernel must have ended before the new one started";
    const Record second = awaitRecord();
    EXPECT_EQ(second.args, std::vector<std::string> {"\\\\.\\pipe\\VorlaneCore_0"});

    EXPECT_EQ(hub.handleStop(), "");
    EXPECT_TRUE(processGone(second.pid));
    // A stop with nothing running is a success too.
    EXPECT_EQ(hub.handleStop(), "");
}

TEST_F(KernelProcessTest, AKernelThatEndsByItselfIsReapedAtOnceAndStopReturnsAtOnce)
{
    ::setenv("FAKE_KERNEL_EXIT", "1", 1);
    // With the exit variable set, the kernel writes this text and returns at once instead of
    // sleeping.
    errorOutput("bye\n");
    ASSERT_EQ(hub.handleStart({kernel, kPipe}), "");
    const Record r = awaitRecord();
    ASSERT_TRUE(eventually([&] { return hub.handleLogs() == "bye\n"; }));
    // A zombie still answers kill(pid, 0); only a reaped process is gone.
    EXPECT_TRUE(eventually([&] { return processGone(r.pid); })) << "the ended kernel was left a zombie";
    // Stop comes only after the check for a reaped process, so the hub must have done the reaping
    // without being asked to.
    EXPECT_EQ(hub.handleStop(), "");
}

TEST_F(KernelProcessTest, ANulInsideThePathIsRefusedLikeOneInTheArgument)
{
    ASSERT_EQ(hub.handleStart({kernel, kPipe}), "");
    const Record running = awaitRecord();
    // Cut at the NUL, the path would name the genuine kernel.
    EXPECT_EQ(hub.handleStart({kernel + std::string("\0/elsewhere", 11), kPipe}),
        "nul byte found in provided data");
    EXPECT_FALSE(std::filesystem::exists(record)) << "something was started";
    // A refused path leaves the running kernel alone, because it is turned down before the old
    // kernel is ended.
    EXPECT_FALSE(processGone(running.pid));
    EXPECT_EQ(hub.handleLogs(), "nul byte found in provided data\n");
}

TEST_F(KernelProcessTest, FilesAboveTheSizeBoundAreRefusedWithoutADigest)
{
    // The last setting is the size bound in bytes. A file of exactly 4096 bytes is still hashed
    // and fails on its digest; one of 4097 bytes is refused with an empty digest.
    KernelHub bounded(HubSettings {fileDigest(kernel), std::chrono::milliseconds(5000), 64, 4096}, *launcher);
    const auto atBound = dir.write("at", std::string(4096, 'x'));
    const auto above = dir.write("above", std::string(4097, 'x'));
    EXPECT_EQ(bounded.handleStart({atBound.string(), kPipe}),
        KernelHub::mismatchText(fileDigest(atBound.string()), fileDigest(kernel)));
    EXPECT_EQ(bounded.handleStart({above.string(), kPipe}), KernelHub::mismatchText("", fileDigest(kernel)));
    EXPECT_EQ(bounded.handleStart({kernel, kPipe}), KernelHub::mismatchText("", fileDigest(kernel)))
        << "the kernel itself is larger than this bound";
}

// The hub may find genuine, foreign or half-written bytes at the path, but whatever it starts must
// be genuine. The foreign build begins its record with "foreign" instead of "pid", so the record
// shows which bytes ran.
TEST_F(KernelProcessTest, ACallerRewritingTheFileNeverGetsItsBytesRun)
{
    const auto target = dir.path() / "kernel";
    std::filesystem::copy_file(kernel, target);
    std::filesystem::permissions(target, std::filesystem::perms::owner_all);
    const std::string genuine = readFile(kernel);
    const std::string foreign = readFile(QUENZIT_TEST_FOREIGN_KERNEL);

    // Flips the file between the genuine bytes and foreign ones as fast as it can, in place.
    std::atomic<bool> done {false};
    std::thread writer([&] {
        for (bool flip = false; !done; flip = !flip) {
            const std::string& bytes = flip ? foreign : genuine;
            // Truncating first means that a reader can also meet an empty or partial file.
            // O_CLOEXEC keeps a launched program from holding the file open for writing.
            const int fd = ::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
            if (fd < 0)
                continue; // busy while a kernel runs from it
            [[maybe_unused]] const auto n = ::write(fd, bytes.data(), bytes.size());
            ::close(fd);
            // Leaves each whole version in place for a moment: on a busy machine a writer that
            // never pauses can keep every copy torn, and then no start ever matches.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });

    int started = 0;
    std::string ran;
    // Most rounds may end in a mismatch, which is fine. Only successful starts are counted, and
    // the loop ends early once foreign bytes have run.
    for (int attempt = 0; attempt < 400 && ran.empty(); ++attempt) {
        if (hub.handleStart({target.string(), kPipe}) != "")
            continue;
        ++started;
        std::string text;
        EXPECT_TRUE(eventually([&] { return !(text = readFile(record)).empty(); }));
        std::filesystem::remove(record);
        if (text.starts_with("foreign"))
            ran = text;
        // Ends this kernel before the next round. With the record already removed, each record
        // read belongs to the start just made.
        hub.handleStop();
    }
    // The writer loops until this is set, so it has to come before the join. The checks inside the
    // loop are EXPECTs, which do not return early and leave the thread unjoined.
    done = true;
    writer.join();
    EXPECT_EQ(ran, "") << "foreign bytes ran after " << started << " starts";
    // If no start had matched, the check above would have passed without testing anything.
    EXPECT_GT(started, 0);
}

TEST_F(KernelProcessTest, CapturesTheNewestHundredErrorLines)
{
    std::string bytes;
    for (int i = 1; i <= 101; ++i)
        bytes += "line " + std::to_string(i) + "\n";
    errorOutput(bytes);
    ASSERT_EQ(hub.handleStart({kernel, kPipe}), "");
    std::string expected;
    for (int i = 2; i <= 101; ++i)
        expected += (i > 2 ? "\n" : "") + ("line " + std::to_string(i)) + "\n";
    EXPECT_TRUE(eventually([&] { return hub.handleLogs() == expected; })) << hub.handleLogs();
}

TEST_F(KernelProcessTest, CapturesLineEndingsAndInvalidUtf8WithoutEndingTheCapture)
{
    ::setenv("FAKE_KERNEL_EXIT", "1", 1);
    errorOutput("crlf\r\n\nbad \xFF\nafter\nno line feed\r");
    ASSERT_EQ(hub.handleStart({kernel, kPipe}), "");
    // A carriage return goes only when a line feed follows it, so the last line keeps its own and
    // gains a line feed. The four line feeds after "crlf" are its end, a separator, the empty line
    // and another separator. The invalid byte turns into the three bytes of U+FFFD.
    const std::string expected = "crlf\n\n\n\nbad \xEF\xBF\xBD\n\nafter\n\nno line feed\r\n";
    EXPECT_TRUE(eventually([&] { return hub.handleLogs() == expected; })) << hub.handleLogs();
}

} // namespace
} // namespace quenzit::helper
