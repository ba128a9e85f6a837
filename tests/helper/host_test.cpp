// The foreground host as a program: choosing its port, serving the built-in digest, starting the
// stand-in kernel for the client, binding failures and the stop signal.
#include "http_client.h"

#include "service/windows/foreground_host.h"

#include "quenzit/kernel_digest.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// POSIX leaves this declaration to the program. It hands the test's own environment on to the
// host.
extern char** environ;

namespace quenzit::helper {
namespace {

using testing::roundTrip;

// The host program with its standard output and error piped back.
class HostProcess {
public:
    // Spawns the host with the pipes' write ends as its descriptors 1 and 2. The parent then
    // closes its own copies of those ends, because a read to the end of the stream would otherwise
    // never finish.
    explicit HostProcess(const std::vector<std::string>& args)
    {
        int out[2];
        int err[2];
        EXPECT_EQ(::pipe(out), 0);
        EXPECT_EQ(::pipe(err), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_adddup2(&actions, err[1], 2);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        posix_spawn_file_actions_addclose(&actions, err[0]);
        std::vector<std::string> all {QUENZIT_TEST_HELPER_PATH};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        // The pointers lead into the strings of all, so that vector must be complete before this
        // loop and stay unchanged until the spawn. The null entry after it ends the array, as
        // posix_spawn requires.
        for (auto& a : all)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        EXPECT_EQ(posix_spawn(&pid_, QUENZIT_TEST_HELPER_PATH, &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        ::close(err[1]);
        out_ = out[0];
        err_ = err[0];
    }
    ~HostProcess()
    {
        // After exitCode() has reaped the host, its process number may belong to another process,
        // so it must not be signalled again.
        if (pid_ > 0 && !exited_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        ::close(out_);
        ::close(err_);
    }

    // Reads standard output up to the first line feed.
    std::string firstLine()
    {
        std::string line;
        char c;
        while (::read(out_, &c, 1) == 1 && c != '\n')
            line += c;
        return line;
    }

    // Blocks until the host's end of the pipe is closed. The tests call it after exitCode(), which
    // works while the text fits into the pipe's buffer; a host blocked on a full pipe would never
    // exit.
    std::string allErrors()
    {
        std::string text;
        char buf[256];
        ssize_t n;
        while ((n = ::read(err_, buf, sizeof buf)) > 0)
            text.append(buf, static_cast<std::size_t>(n));
        return text;
    }

    // Waits for the host and retries when a signal interrupts the wait. A death by signal is
    // reported the way shells do it: SIGKILL, number 9, gives 137.
    int exitCode()
    {
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) { }
        exited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    void signal(int sig) { ::kill(pid_, sig); }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    int err_ = -1;
    bool exited_ = false;
};

std::uint16_t portOf(const std::string& listeningLine)
{
    const std::string prefix = "listening on 127.0.0.1:";
    EXPECT_TRUE(listeningLine.starts_with(prefix)) << listeningLine;
    return static_cast<std::uint16_t>(std::stoi(listeningLine.substr(prefix.size())));
}

// readlink adds no terminating NUL, so the string is built from the returned length. A failed call
// gives an empty string.
std::string selfPath()
{
    char buf[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf);
    return std::string(buf, n > 0 ? static_cast<std::size_t>(n) : 0);
}

TEST(ForegroundHost, ServesTheBuiltInDigestAndStartsTheKernelForTheClientUntilTerminated)
{
    // Port 0 lets the system pick a free port, so the real one has to be read from the first
    // output line. The test sends the requests itself and therefore names its own executable as
    // the client.
    HostProcess host({"--port", "0", "--client", selfPath()});
    const std::uint16_t port = portOf(host.firstLine());

    const auto ping = roundTrip(port, "GET", "/ping");
    EXPECT_EQ(ping.result_int(), 200);
    EXPECT_EQ(ping.body(), QUENZIT_KERNEL_DIGEST);

    // In the raw string the backslashes are JSON escapes: the argument decodes to two backslashes,
    // a dot, and then single backslashes around "pipe".
    const std::string body
        = std::string(R"({"path":")") + QUENZIT_TEST_KERNEL_PATH + R"(","arg":"\\\\.\\pipe\\VorlaneCore_5"})";
    const auto started = roundTrip(port, "POST", "/start", body, "Content-Type: application/json\r\n");
    EXPECT_EQ(started.result_int(), 200);
    EXPECT_EQ(started.body(), "");
    EXPECT_EQ(roundTrip(port, "POST", "/stop").body(), "");

    // An exit code of 0 shows that the host handled the signal. Dying from SIGTERM would give 128
    // + 15 = 143.
    host.signal(SIGTERM);
    EXPECT_EQ(host.exitCode(), 0);
}

TEST(ForegroundHost, EndsWithAnErrorWhenThePortIsTaken)
{
    boost::asio::io_context io;
    // The acceptor keeps its system-chosen port occupied until the test ends, so the host cannot
    // bind it.
    boost::asio::ip::tcp::acceptor holder(
        io, boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address_v4("127.0.0.1"), 0));
    const auto port = std::to_string(holder.local_endpoint().port());

    HostProcess host({"--port", port});
    EXPECT_NE(host.exitCode(), 0);
    EXPECT_TRUE(host.allErrors().starts_with("error binding to 127.0.0.1:" + port + ": "));
}

TEST(ForegroundHost, ReadsOnlyItsTwoOptions)
{
    std::string error;
    const auto options = parseForegroundOptions({"--port", "0", "--client", "/opt/q/quenzit"}, "def", error);
    ASSERT_TRUE(options.has_value()) << error;
    EXPECT_EQ(options->port, 0);
    EXPECT_EQ(options->client, "/opt/q/quenzit");
    const auto defaults = parseForegroundOptions({}, "def", error);
    ASSERT_TRUE(defaults.has_value());
    EXPECT_EQ(defaults->port, 47890);
    EXPECT_EQ(defaults->client, "def");
    // 65536 is one above the largest port, "12x" has text after its digits, and the first and last
    // cases lack a value.
    for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>> {
             {"--port"}, {"--port", "65536"}, {"--port", "12x"}, {"--verbose"}, {"--client"}}) {
        EXPECT_FALSE(parseForegroundOptions(bad, "def", error).has_value()) << bad.front();
        EXPECT_FALSE(error.empty());
    }

    HostProcess host({"--bogus"});
    EXPECT_EQ(host.exitCode(), 2);
    EXPECT_TRUE(host.allErrors().starts_with("Error: "));
}

} // namespace
} // namespace quenzit::helper
