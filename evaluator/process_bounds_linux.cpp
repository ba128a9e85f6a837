#ifndef _WIN32

#include "process_bounds.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include <poll.h>
#include <pthread.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace quenzit {

namespace {

// The client, as the parent the process had when it started.
pid_t startingParent = 0;

// The process's address space: the first field of statm, in pages. 0 when it cannot be read.
std::size_t addressSpace()
{
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm)
        return 0;
    unsigned long pages = 0;
    const int read = std::fscanf(statm, "%lu", &pages);
    std::fclose(statm);
    if (read != 1)
        return 0;
    return std::size_t(pages) * std::size_t(::sysconf(_SC_PAGESIZE));
}

// Lowers the limit to `soft` (and its hard limit to `hard`); a limit the process already has that
// is lower stays.
bool lowerLimit(int resource, rlim_t soft, rlim_t hard)
{
    rlimit limit {};
    if (::getrlimit(resource, &limit) != 0)
        return false;
    if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max < hard)
        hard = limit.rlim_max;
    if (soft > hard)
        soft = hard;
    if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < soft)
        soft = limit.rlim_cur;
    limit = {soft, hard};
    return ::setrlimit(resource, &limit) == 0;
}

// The exit code of a process the system warned at its processor-time bound.
volatile std::sig_atomic_t processorBoundCode = EXIT_FAILURE;

void endAtProcessorBound(int)
{
    ::_exit(processorBoundCode);
}

struct ThreadCall {
    void (*body)(void*);
    void* context;
};

void* callOnThread(void* call)
{
    const auto& [body, context] = *static_cast<ThreadCall*>(call);
    body(context);
    return nullptr;
}

} // namespace

void prepareEvaluatorProcess()
{
    // Should the engine crash, the script fails; it leaves no core file behind.
    lowerLimit(RLIMIT_CORE, 0, 0);
    // A client that is killed cannot end its evaluator, which would keep a core busy up to its
    // limits: the system ends it with the client's thread. Should the client have gone before this
    // took hold, the process already has another parent, or no reader of its answer.
    startingParent = ::getppid();
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (clientIsGone())
        std::_Exit(EXIT_FAILURE);
}

bool clientIsGone()
{
    if (::getppid() != startingParent)
        return true;
    // A pipe whose reader has closed reports an error; a file or a terminal reports nothing asked.
    pollfd answer {STDOUT_FILENO, 0, 0};
    return ::poll(&answer, 1, 0) == 1 && (answer.revents & POLLERR) != 0;
}

bool boundEvaluatorProcess(std::size_t memoryGrowth, std::chrono::seconds processorTime,
    std::chrono::seconds killAfter, int outOfTimeCode)
{
    const std::size_t held = addressSpace();
    if (held == 0)
        return false;
    // SIGXCPU at the soft limit, which would otherwise end the process by a signal the client
    // cannot tell from a crash; SIGKILL at the hard one should that not end it.
    processorBoundCode = outOfTimeCode;
    struct sigaction warned { };
    warned.sa_handler = endAtProcessorBound;
    sigemptyset(&warned.sa_mask);
    if (::sigaction(SIGXCPU, &warned, nullptr) != 0)
        return false;
    sigset_t unblocked;
    sigemptyset(&unblocked);
    sigaddset(&unblocked, SIGXCPU);
    if (::pthread_sigmask(SIG_UNBLOCK, &unblocked, nullptr) != 0)
        return false;
    const auto seconds = static_cast<rlim_t>(processorTime.count());
    const auto memory = static_cast<rlim_t>(held + memoryGrowth);
    return lowerLimit(RLIMIT_AS, memory, memory)
        && lowerLimit(RLIMIT_CPU, seconds, seconds + static_cast<rlim_t>(killAfter.count()));
}

void endProcess(int code)
{
    ::_exit(code);
}

bool runOnThread(std::size_t stackBytes, void (*body)(void*), void* context)
{
    pthread_attr_t attributes;
    if (::pthread_attr_init(&attributes) != 0)
        return false;
    ThreadCall call {body, context};
    pthread_t thread {};
    const bool started = ::pthread_attr_setstacksize(&attributes, stackBytes) == 0
        && ::pthread_create(&thread, &attributes, callOnThread, &call) == 0;
    ::pthread_attr_destroy(&attributes);
    return started && ::pthread_join(thread, nullptr) == 0;
}

} // namespace quenzit

#endif
