#ifndef _WIN32

#include "process.h"

#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <exception>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace quenzit::helper {

namespace {

std::string osErrorText(int error)
{
    return std::string(std::strerror(error)) + " (os error " + std::to_string(error) + ")";
}

class PipeSource final : public ByteSource {
public:
    explicit PipeSource(int fd)
        : fd_(fd)
    { }
    ~PipeSource() override { ::close(fd_); }

    long read(char* buffer, std::size_t size) override
    {
        for (;;) {
            const ssize_t n = ::read(fd_, buffer, size);
            if (n >= 0)
                return static_cast<long>(n);
            if (errno == EINTR)
                continue;
            return errno == EPIPE ? 0 : -1;
        }
    }

private:
    int fd_;
};

// Reaps the kernel as soon as it ends, whether it was stopped or ended by itself, so it never
// lingers as a zombie until the next stop or start.
class PosixChild final : public ChildProcess {
public:
    // Starts the thread that waits for the end; throws std::system_error when it cannot.
    explicit PosixChild(pid_t pid)
        : pid_(pid)
        , state_(std::make_shared<State>())
    {
        std::thread([pid, state = state_] {
            // Wait without reaping, so the pid stays ours (a zombie) until the lock below is
            // held: a terminate racing with the end can never signal a reused pid.
            siginfo_t info {};
            while (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
            }
            std::lock_guard lock(state->mutex);
            int status = 0;
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
            state->reaped = true;
            state->ended.notify_all();
        }).detach();
    }

    void terminate() override
    {
        std::lock_guard lock(state_->mutex);
        if (!state_->reaped)
            ::kill(pid_, SIGKILL);
    }

    bool waitForExit(std::chrono::milliseconds limit) override
    {
        std::unique_lock lock(state_->mutex);
        return state_->ended.wait_for(lock, limit, [this] { return state_->reaped; });
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable ended;
        bool reaped = false;
    };

    pid_t pid_;
    std::shared_ptr<State> state_; // shared with the waiting thread, which nobody joins
};

// Moves `fd` to a number at or above `floor` in the child, keeping close-on-exec as asked.
int lift(int fd, int floor, bool cloexec)
{
    return ::fcntl(fd, cloexec ? F_DUPFD_CLOEXEC : F_DUPFD, floor);
}

[[noreturn]] void childFail(int reportFd, int error)
{
    [[maybe_unused]] ssize_t ignored = ::write(reportFd, &error, sizeof error);
    ::_exit(127);
}

// Runs in the forked child: only async-signal-safe calls from here to the exec.
[[noreturn]] void execChild(int heldFd, int errWrite, int reportWrite, char* const argv[])
{
    const int held = lift(heldFd, 10, true);
    const int err = lift(errWrite, 10, false);
    const int report = lift(reportWrite, 10, true);
    if (held < 0 || err < 0 || report < 0)
        childFail(reportWrite, errno);
    if (::dup2(err, STDERR_FILENO) < 0 || ::dup2(held, 3) < 0 || ::dup2(report, 4) < 0)
        childFail(report, errno);
    ::fcntl(3, F_SETFD, FD_CLOEXEC);
    ::fcntl(4, F_SETFD, FD_CLOEXEC);
    // The service's sockets and other descriptors are not the kernel's business.
#ifdef SYS_close_range
    if (::syscall(SYS_close_range, 5U, ~0U, 0U) != 0)
#endif
    {
        for (int fd = 5; fd < 4096; ++fd)
            ::close(fd);
    }
    sigset_t all;
    sigemptyset(&all);
    ::sigprocmask(SIG_SETMASK, &all, nullptr);
    ::signal(SIGPIPE, SIG_DFL);
    ::fexecve(3, argv, environ);
    childFail(4, errno);
}

class PosixLauncher final : public ProcessLauncher {
public:
    Spawned launch(const HeldFile& file, const std::string& arg) override
    {
        Spawned result;
        if (arg.find('\0') != std::string::npos) {
            result.failure = kNulInArgumentText;
            return result;
        }
        if (!file.isOpen()) {
            result.failure = osErrorText(EBADF);
            return result;
        }
        int errPipe[2];
        int reportPipe[2];
        if (::pipe2(errPipe, O_CLOEXEC) != 0) {
            result.failure = osErrorText(errno);
            return result;
        }
        if (::pipe2(reportPipe, O_CLOEXEC) != 0) {
            result.failure = osErrorText(errno);
            ::close(errPipe[0]);
            ::close(errPipe[1]);
            return result;
        }
        std::string program = file.path();
        std::string argument = arg;
        char* argv[] = {program.data(), argument.data(), nullptr};

        const pid_t pid = ::fork();
        if (pid == 0)
            execChild(file.native(), errPipe[1], reportPipe[1], argv);
        const int forkError = errno;
        ::close(errPipe[1]);
        ::close(reportPipe[1]);
        if (pid < 0) {
            ::close(errPipe[0]);
            ::close(reportPipe[0]);
            result.failure = osErrorText(forkError);
            return result;
        }

        // The report pipe closes at a successful exec; otherwise it carries the child's errno.
        int childError = 0;
        ssize_t n;
        do {
            n = ::read(reportPipe[0], &childError, sizeof childError);
        } while (n < 0 && errno == EINTR);
        ::close(reportPipe[0]);
        if (n == static_cast<ssize_t>(sizeof childError)) {
            int status = 0;
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
            ::close(errPipe[0]);
            result.failure = osErrorText(childError);
            return result;
        }
        result.errors = std::make_unique<PipeSource>(errPipe[0]);
        try {
            result.process = std::make_unique<PosixChild>(pid);
        } catch (const std::exception& e) {
            // Nobody could reap it later: end it now.
            ::kill(pid, SIGKILL);
            int status = 0;
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
            result.errors.reset();
            result.failure = std::string("could not watch the kernel: ") + e.what();
        }
        return result;
    }
};

} // namespace

std::unique_ptr<ProcessLauncher> makeSystemProcessLauncher()
{
    return std::make_unique<PosixLauncher>();
}

} // namespace quenzit::helper

#endif
