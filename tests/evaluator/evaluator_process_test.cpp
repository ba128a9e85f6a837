// The evaluator program as the client starts it, on Linux: its time limit counts its own processor
// time (a core shared with busy programs does not use it up, however long it takes on the wall
// clock), the wall clock ends only one that makes no progress (one waiting for a request that
// never comes, one blocked writing output nobody reads), the system's own bound stays a backstop
// behind its own limit and reads as that limit when it comes, the engine recurses as deep as
// scripts over large profiles need on any stack the program is started with, and a killed client
// takes its evaluator with it. Each case is judged by the evaluator's verdict: how it ended, what it
// answered and the processor time it took. Load only stretches the wall clock, so a bound on it from
// above only catches a hang.
#include "quenzit/script_limits.h"
#include "quenzit/script_protocol.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quenzit {
namespace {

using namespace std::chrono_literals;

constexpr const char* kMemory = "536870912";
constexpr const char* kConfig = R"({"mode":"rule","proxies":[{"name":"a"}]})";

std::string request(const std::string& script)
{
    return script_protocol::requestHead(script.size()) + script + kConfig;
}

// The last processor this process may run on: the one core the busy tests share.
int sharedCore()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    EXPECT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    for (int cpu = CPU_SETSIZE - 1; cpu >= 0; --cpu)
        if (CPU_ISSET(cpu, &allowed))
            return cpu;
    return 0;
}

// In a child before it execs or spins: only that core.
void pinTo(int cpu)
{
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    if (sched_setaffinity(0, sizeof one, &one) != 0)
        _exit(125);
}

// Programs that keep one core busy for as long as they live, ended with the test.
class BusyLoops {
public:
    BusyLoops(int cpu, int count)
    {
        for (int i = 0; i < count; ++i) {
            const pid_t pid = fork();
            if (pid == 0) {
                prctl(PR_SET_PDEATHSIG, SIGKILL);
                pinTo(cpu);
                volatile unsigned long spin = 0;
                for (;;)
                    spin = spin + 1;
            }
            EXPECT_GT(pid, 0);
            if (pid > 0)
                pids_.push_back(pid);
        }
    }
    ~BusyLoops()
    {
        for (const pid_t pid : pids_) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    BusyLoops(const BusyLoops&) = delete;
    BusyLoops& operator=(const BusyLoops&) = delete;

private:
    std::vector<pid_t> pids_;
};

struct Started {
    pid_t pid = -1;
    int input = -1;
    int output = -1;
    int errors = -1;
};

struct Options {
    std::optional<int> cpu; // pinned to this core
    std::optional<rlim_t> stack; // started with this stack limit, in bytes
    std::optional<rlim_t> processorTime; // started with this processor-time bound, in seconds
    std::optional<int> errorPipe; // its error output a pipe that holds this many bytes
};

// The evaluator, started with `timeLimitMs` and fed nothing yet.
Started start(const char* timeLimitMs, const Options& options = {})
{
    int input[2], output[2], errors[2];
    EXPECT_EQ(pipe2(input, O_CLOEXEC) | pipe2(output, O_CLOEXEC) | pipe2(errors, O_CLOEXEC), 0);
    if (options.errorPipe) {
        EXPECT_EQ(fcntl(errors[1], F_SETPIPE_SZ, *options.errorPipe), *options.errorPipe);
    }
    const pid_t pid = fork();
    if (pid == 0) {
        if (options.cpu)
            pinTo(*options.cpu);
        if (options.stack) {
            const rlimit limit {*options.stack, *options.stack};
            if (setrlimit(RLIMIT_STACK, &limit) != 0)
                _exit(125);
        }
        if (options.processorTime) {
            // The hard bound well above: only the warning at the soft one is wanted.
            const rlimit limit {*options.processorTime, *options.processorTime + 30};
            if (setrlimit(RLIMIT_CPU, &limit) != 0)
                _exit(125);
        }
        dup2(input[0], 0);
        dup2(output[1], 1);
        dup2(errors[1], 2);
        execl(QUENZIT_TEST_EVALUATOR_PATH, "quenzitScript", kMemory, timeLimitMs, nullptr);
        _exit(127);
    }
    EXPECT_GT(pid, 0);
    close(input[0]);
    close(output[1]);
    close(errors[1]);
    return {pid, input[1], output[0], errors[0]};
}

void send(Started& evaluator, const std::string& script)
{
    const std::string text = request(script);
    EXPECT_EQ(write(evaluator.input, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    close(evaluator.input);
    evaluator.input = -1;
}

// Reads `fd` until its end or until `expected` is in what was read, waiting at most `longest`.
std::string readFrom(int fd, std::chrono::milliseconds longest, const std::string& expected = {})
{
    std::string read;
    const auto end = std::chrono::steady_clock::now() + longest;
    for (;;) {
        if (!expected.empty() && read.find(expected) != std::string::npos)
            return read;
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        pollfd ready {fd, POLLIN, 0};
        if (left <= 0ms || poll(&ready, 1, static_cast<int>(left.count())) != 1)
            return read;
        char buffer[4096];
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got <= 0)
            return read;
        read.append(buffer, static_cast<std::size_t>(got));
    }
}

struct Ended {
    int exitCode = -1; // -1 when ended by a signal
    std::string answer;
    std::string errorOutput;
    std::chrono::nanoseconds processorTime {};
};

// Reads the evaluator's answer and its error output to their end, then its exit and the processor
// time it took. Bounded by the evaluator's own: its watchdog ends it whatever the script does.
Ended finish(Started& evaluator)
{
    Ended ended;
    ended.answer = readFrom(evaluator.output, 120s);
    ended.errorOutput = readFrom(evaluator.errors, 120s);
    int status = 0;
    rusage usage {};
    EXPECT_EQ(wait4(evaluator.pid, &status, 0, &usage), evaluator.pid);
    ended.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    const auto time = [](const timeval& t) {
        return std::chrono::seconds(t.tv_sec) + std::chrono::microseconds(t.tv_usec);
    };
    ended.processorTime = time(usage.ru_utime) + time(usage.ru_stime);
    close(evaluator.output);
    close(evaluator.errors);
    return ended;
}

Ended evaluate(const std::string& script, const char* timeLimitMs, const Options& options = {})
{
    Started evaluator = start(timeLimitMs, options);
    send(evaluator, script);
    return finish(evaluator);
}

// A script that goes on until 6 s have passed on the wall clock since `main` was called, under a
// limit of 1 s: on a core shared with fourteen busy loops it gets a fifteenth of it, about 0.4 s of
// processor time, and answers, long after its limit and five times that have passed on the wall
// clock (were the core its own, the 6 s would be processor time, and the limit would stop it).
TEST(EvaluatorProcess, AnswersOnACrowdedCoreLongAfterItsLimitHasPassedOnTheWallClock)
{
    const int cpu = sharedCore();
    BusyLoops busy(cpu, 14);
    const auto started = std::chrono::steady_clock::now();
    const Ended ended = evaluate("function main(c) { const started = Date.now(); let x = 0;"
                                 " for (let i = 0; i < 1e6; ++i) x = (x * 31 + i) % 1000003;"
                                 " while (Date.now() - started < 6000) x = (x * 31 + 1) % 1000003;"
                                 " return { mode: c.mode, x: x >= 0 }; }",
        "1000", {.cpu = cpu, .stack = {}, .processorTime = {}, .errorPipe = {}});
    EXPECT_EQ(ended.exitCode, 0) << ended.errorOutput;
    EXPECT_EQ(ended.answer, "object\n{\"mode\":\"rule\",\"x\":true}");
    EXPECT_LT(ended.processorTime, 1s);
    EXPECT_GE(std::chrono::steady_clock::now() - started, 5 * 1000ms);
}

// An endless script ends at its processor-time limit (the engine's interrupt), a backtracking
// regular expression, which never reaches the interrupt, at the watchdog's margin past it: both
// exit kOutOfTime having taken at least that much processor time, however busy the machine.
TEST(EvaluatorProcess, AnEndlessScriptEndsAtItsProcessorTimeLimit)
{
    const struct {
        const char* name;
        const char* script;
        std::chrono::milliseconds processorEnd;
    } cases[] = {
        {"a loop", "function main(c) { for (;;) { try { for (;;) {} } catch (e) {} } }", 1000ms},
        {"a regular expression that backtracks",
            "function main(c) { /(a+)+$/.test('a'.repeat(40) + 'b'); return c; }",
            1000ms + kScriptWatchdogMargin},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Ended ended = evaluate(c.script, "1000");
        EXPECT_EQ(ended.answer, "");
        EXPECT_EQ(ended.exitCode, script_protocol::kOutOfTime) << ended.errorOutput;
        // The processor clock the kernel keeps and the one rusage reports round differently.
        EXPECT_GE(ended.processorTime, c.processorEnd - 20ms);
    }
}

// An evaluator that makes no progress (here: its client never sends the request, so it takes no
// processor time) ends once it has made none for the stall window, with kStalled, having taken less
// than its limit (one ended for its time takes that much at least).
TEST(EvaluatorProcess, AnEvaluatorThatMakesNoProgressEndsOnceItHasStalled)
{
    const auto started = std::chrono::steady_clock::now();
    Started evaluator = start("1000");
    const Ended ended = finish(evaluator);
    close(evaluator.input);
    EXPECT_EQ(ended.exitCode, script_protocol::kStalled);
    EXPECT_GE(std::chrono::steady_clock::now() - started, kScriptStallWindow);
    EXPECT_LT(ended.processorTime, 1000ms);
}

// A script that floods its console while nobody reads the error output: the engine blocks in its
// write holding the stream and takes no processor time, and the watchdog ends the process all the
// same once the stall window has passed (kStalled), before the script could have used its limit.
TEST(EvaluatorProcess, AConsoleNobodyReadsEndsOnceTheEvaluatorHasStalled)
{
    const auto started = std::chrono::steady_clock::now();
    Started evaluator = start("1000", {.cpu = {}, .stack = {}, .processorTime = {}, .errorPipe = 4096});
    const int exited = static_cast<int>(syscall(SYS_pidfd_open, evaluator.pid, 0));
    ASSERT_GE(exited, 0) << std::strerror(errno);
    send(evaluator, "function main(c) { for (;;) console.log('x'.repeat(1000)); }");
    // Bounded well past the window: the watchdog's wake-up may be late on a loaded machine, not
    // missing.
    const auto longest = kScriptStallWindow + kScriptWatchdogMargin + 60s;
    pollfd gone {exited, POLLIN, 0};
    const bool ended = poll(&gone, 1, static_cast<int>(longest.count())) == 1;
    EXPECT_TRUE(ended) << "the evaluator blocked on its error output did not end";
    if (!ended)
        syscall(SYS_pidfd_send_signal, exited, SIGKILL, nullptr, 0);
    close(exited);
    const std::string errorOutput = readFrom(evaluator.errors, 10s, "[script] x");
    EXPECT_NE(errorOutput.find("[script] xxx"), std::string::npos) << "the script wrote nothing";
    const Ended end = finish(evaluator);
    EXPECT_EQ(end.exitCode, script_protocol::kStalled);
    EXPECT_GE(std::chrono::steady_clock::now() - started, kScriptStallWindow);
    EXPECT_LT(end.processorTime, 1000ms);
}

// The system's own processor-time bound is only a backstop, never ahead of the evaluator's own
// answer. The system counts otherwise (whole clock ticks) and runs ahead on a loaded machine, so
// the bound lies past the latest the evaluator ends itself (the watchdog's margin past the limit)
// by at least 10 s, and far enough that a count a fifth ahead still reaches it later; the kill
// comes seconds after the warning. The running evaluator holds the bound its limit gives.
TEST(EvaluatorProcess, TheSystemsProcessorTimeBoundLiesWellPastItsOwnLimit)
{
    for (const std::chrono::milliseconds limit : {1ms, 1000ms, 1500ms, 4000ms, kScriptTimeLimit,
             std::chrono::milliseconds(kScriptTimeArgumentMaxMs)}) {
        SCOPED_TRACE(limit.count());
        const std::chrono::milliseconds own = limit + kScriptWatchdogMargin;
        const std::chrono::milliseconds bound = scriptSystemTimeBound(limit);
        EXPECT_GE(bound - own, 10s);
        EXPECT_LE(own + own / 5, bound);
    }
    EXPECT_GE(kScriptSystemKillAfter, 2s);

    Started evaluator = start("60000");
    send(evaluator, "function main(c) { console.log('running'); for (;;) {} }");
    EXPECT_NE(readFrom(evaluator.errors, 60s, "[script] running\n").find("running"), std::string::npos);
    std::FILE* limits = std::fopen(("/proc/" + std::to_string(evaluator.pid) + "/limits").c_str(), "r");
    ASSERT_NE(limits, nullptr);
    long long soft = -1, hard = -1;
    char line[256];
    while (std::fgets(line, sizeof line, limits)) {
        if (std::strncmp(line, "Max cpu time", 12) == 0) {
            EXPECT_EQ(std::sscanf(line + 12, "%lld %lld", &soft, &hard), 2) << line;
        }
    }
    std::fclose(limits);
    kill(evaluator.pid, SIGKILL);
    (void)finish(evaluator);
    EXPECT_EQ(soft, scriptSystemTimeBound(kScriptTimeLimit).count());
    EXPECT_EQ(hard, (scriptSystemTimeBound(kScriptTimeLimit) + kScriptSystemKillAfter).count());
}

// Should the system's bound come first all the same (here one of 1 s that the evaluator was
// started with, which it keeps), its warning ends the evaluator with the answer of its own limit,
// not by a signal.
TEST(EvaluatorProcess, TheSystemsWarningAtItsBoundIsTheProcessorTimeLimit)
{
    const Ended ended = evaluate("function main(c) { for (;;) {} }", "60000",
        {.cpu = {}, .stack = {}, .processorTime = 1, .errorPipe = {}});
    EXPECT_EQ(ended.exitCode, script_protocol::kOutOfTime) << ended.errorOutput;
    EXPECT_EQ(ended.answer, "");
    EXPECT_GE(ended.processorTime, 800ms);
    EXPECT_LT(ended.processorTime, 10s);
}

// A script that recurses once per proxy over a large profile runs, whatever stack the program was
// started with (the engine has a thread of its own), and deeper recursion is the script's error.
TEST(EvaluatorProcess, RecursesTwelveThousandDeepOnAnyStack)
{
    const std::string deep = "function main(c) { const f = (n) => n === 0 ? 0 : 1 + f(n - 1);"
                             " let end; try { f(1e6); } catch (e) { end = String(e); }"
                             " return { depth: f(12000), end }; }";
    for (const std::optional<rlim_t> stack : {std::optional<rlim_t>(), std::optional<rlim_t>(1 << 20)}) {
        SCOPED_TRACE(stack ? "on a 1 MiB stack" : "on the system's stack");
        const Ended ended
            = evaluate(deep, "60000", {.cpu = {}, .stack = stack, .processorTime = {}, .errorPipe = {}});
        EXPECT_EQ(ended.exitCode, 0) << ended.errorOutput;
        EXPECT_EQ(ended.answer, "object\n{\"depth\":12000,\"end\":\"InternalError: stack overflow\"}");
    }
}

// A client killed while its evaluator runs an endless script takes the evaluator with it: the
// system kills it with its client, or its watchdog ends it on finding its client gone (kRefused),
// not its limit. The wall clock only catches an evaluator left running: on a crowded machine a
// killed process may take a while to go.
TEST(EvaluatorProcess, EndsWithItsClient)
{
    // Orphaned by the client's death, the evaluator becomes this process's child, so that how it
    // ended can be read; no longer once the test is over.
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    struct Reaper {
        ~Reaper() { prctl(PR_SET_CHILD_SUBREAPER, 0); }
    } reaper;
    int told[2], errors[2];
    ASSERT_EQ(pipe2(told, O_CLOEXEC) | pipe2(errors, O_CLOEXEC), 0);
    const pid_t client = fork();
    ASSERT_GE(client, 0);
    if (client == 0) {
        // The client: starts the evaluator as the client does (it alone reads the answer), tells
        // the test which process it is, and waits to be killed.
        int input[2], output[2];
        if (pipe2(input, O_CLOEXEC) != 0 || pipe2(output, O_CLOEXEC) != 0)
            _exit(125);
        const pid_t evaluator = fork();
        if (evaluator == 0) {
            dup2(input[0], 0);
            dup2(output[1], 1);
            dup2(errors[1], 2);
            execl(QUENZIT_TEST_EVALUATOR_PATH, "quenzitScript", kMemory, "60000", nullptr);
            _exit(127);
        }
        const std::string text = request("function main(c) { console.log('running'); for (;;) {} }");
        if (write(told[1], &evaluator, sizeof evaluator) != sizeof evaluator
            || write(input[1], text.data(), text.size()) != static_cast<ssize_t>(text.size()))
            _exit(125);
        close(input[1]);
        for (;;)
            pause();
    }
    close(told[1]);
    close(errors[1]);
    pid_t evaluator = -1;
    ASSERT_EQ(read(told[0], &evaluator, sizeof evaluator), static_cast<ssize_t>(sizeof evaluator));
    close(told[0]);
    const int exited = static_cast<int>(syscall(SYS_pidfd_open, evaluator, 0));
    ASSERT_GE(exited, 0) << std::strerror(errno);
    EXPECT_NE(readFrom(errors[0], 60s, "[script] running\n").find("running"), std::string::npos);

    ASSERT_EQ(kill(client, SIGKILL), 0);
    ASSERT_EQ(waitpid(client, nullptr, 0), client);
    // Far short of the minute of processor time its limit would let it spin.
    pollfd gone {exited, POLLIN, 0};
    const bool ended = poll(&gone, 1, 30000) == 1;
    EXPECT_TRUE(ended) << "the evaluator outlived its client by 30 s";
    if (!ended)
        syscall(SYS_pidfd_send_signal, exited, SIGKILL, nullptr, 0);
    close(exited);
    close(errors[0]);
    int status = 0;
    ASSERT_EQ(waitpid(evaluator, &status, 0), evaluator);
    if (ended) {
        const bool killedWithItsClient = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        const bool endedOnFindingItGone
            = WIFEXITED(status) && WEXITSTATUS(status) == script_protocol::kRefused;
        EXPECT_TRUE(killedWithItsClient || endedOnFindingItGone) << "wait status " << status;
    }
}

} // namespace
} // namespace quenzit
