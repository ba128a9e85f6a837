// quenzitScript: evaluates one override script for the client, in a process of its own, so that
// the operating system bounds what the script takes and the client can end it whatever the engine
// is doing. The time limit counts the evaluator's own processor time, so busy programs sharing its
// core do not use it up; the wall clock only ends an evaluator whose processor time has stopped
// moving (quenzit/script_progress.h). A watchdog of its own ends it shortly past the limit, or once
// it has stalled, should no client do so. The request and the answer are in
// quenzit/script_protocol.h, the bounds in quenzit/script_limits.h.
#include "process_bounds.h"
#include "processor_clock.h"
#include "script_engine.h"

#include "quenzit/script_limits.h"
#include "quenzit/script_progress.h"
#include "quenzit/script_protocol.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>

namespace {

using namespace quenzit;
using script_protocol::AnswerKind;

[[noreturn]] void refuse(const std::string& why)
{
    std::fprintf(stderr, "quenzitScript: %s\n", why.c_str());
    std::fflush(stderr);
    endProcess(script_protocol::kRefused);
}

std::string readInput()
{
    std::string input;
    char buffer[1 << 16];
    std::size_t read = 0;
    while ((read = std::fread(buffer, 1, sizeof buffer, stdin)) > 0)
        input.append(buffer, read);
    if (std::ferror(stdin))
        refuse("the request cannot be read");
    return input;
}

// Ends the process without tearing the engine down: nothing of it is needed any more, and freeing
// a large heap would only delay the answer's end. Nor the libraries: under wine, an exit that runs
// them down (ExitProcess, and so std::_Exit) tells the wine server the process has ended before
// it has, and one still going half a second later on a busy machine is killed, its complete
// answer then ending in a SIGKILL.
[[noreturn]] void answer(AnswerKind kind, std::string_view text)
{
    const std::string head = script_protocol::answerHead(kind);
    const bool written = std::fwrite(head.data(), 1, head.size(), stdout) == head.size()
        && (text.empty() || std::fwrite(text.data(), 1, text.size(), stdout) == text.size())
        && std::fflush(stdout) == 0;
    endProcess(written ? 0 : script_protocol::kRefused);
}

// An argument within [low, high], or a refusal that says which and why.
std::size_t argument(const char* text, const char* what, std::size_t low, std::size_t high)
{
    const std::optional<std::size_t> value = script_protocol::readCount(text);
    if (!value || *value < low || *value > high)
        refuse(std::string(what) + " must be a whole number from " + std::to_string(low) + " to "
            + std::to_string(high) + ", not \"" + text + "\"");
    return *value;
}

// Ends the process once it has taken `processorEnd` of processor time (kOutOfTime), or once its
// other threads have taken no processor time for kScriptStallWindow (kStalled), whatever the engine
// is doing: a regular expression that backtracks never reaches the engine's interrupt check, and a
// write the client no longer reads blocks (holding the lock of the error output). The
// processor-time bound of the system does not act everywhere (not under wine). It also ends a
// process whose client is gone. It touches no stream and takes no lock of the C library's on its
// way.
void startWatchdog(std::chrono::nanoseconds processorEnd)
{
    try {
        std::thread([processorEnd] {
            ScriptProgress progress(std::chrono::steady_clock::now());
            for (;;) {
                if (clientIsGone())
                    endProcess(script_protocol::kRefused);
                const std::chrono::nanoseconds used = processorTime();
                if (used >= processorEnd)
                    endProcess(script_protocol::kOutOfTime);
                // Its own looks left out: they take processor time whether the engine runs or not
                // (under wine each takes far more than here). Where its own cannot be read, the
                // whole still serves: a look takes microseconds.
                const std::chrono::nanoseconds own = callingThreadProcessorTime();
                const std::chrono::nanoseconds work
                    = own == std::chrono::nanoseconds::max() ? used : used - own;
                if (progress.stalled(work, std::chrono::steady_clock::now(), kScriptStallWindow))
                    endProcess(script_protocol::kStalled);
                // The script's one thread takes processor time no faster than the wall clock runs.
                std::this_thread::sleep_for(
                    std::min<std::chrono::nanoseconds>(processorEnd - used, kScriptWatchdogPoll));
            }
        }).detach();
    } catch (const std::system_error&) {
        refuse("the watchdog could not be started");
    }
}

struct Evaluation {
    std::size_t memoryLimit;
    std::chrono::milliseconds timeLimit;
};

// The evaluation itself, on a thread whose stack is the engine's twice over. Ends the process.
void evaluate(void* context)
{
    const Evaluation& evaluation = *static_cast<const Evaluation*>(context);
    ScriptEngine::Bounds bounds;
    bounds.memory = evaluation.memoryLimit;
    bounds.stack = kScriptEngineStack;
    bounds.processorDeadline = evaluation.timeLimit;
    try {
        // Made while the client is still writing the request.
        ScriptEngine engine(bounds);
        if (!engine)
            refuse("the engine could not be created");
        const std::string input = readInput();
        const std::optional<script_protocol::Request> request = script_protocol::readRequest(input);
        if (!request)
            refuse("the request is not one the client sends");
        // The engine's own bounds come first; the system's, wider (room for the C library's own
        // bookkeeping; a count of processor time that runs ahead of the evaluator's on a loaded
        // machine), catch what the engine does not count, and a run that never reaches the
        // engine's interrupt check should the watchdog not end it.
        if (!boundEvaluatorProcess(evaluation.memoryLimit + evaluation.memoryLimit / 2,
                scriptSystemTimeBound(evaluation.timeLimit), kScriptSystemKillAfter,
                script_protocol::kOutOfTime))
            refuse("the operating system did not bound the evaluation");
        const ScriptOutcome outcome = engine.run(request->script, request->config);
        switch (outcome.kind) {
        case ScriptOutcome::Kind::object:
            answer(AnswerKind::object, outcome.text);
        case ScriptOutcome::Kind::exception:
            answer(AnswerKind::exception, outcome.text);
        case ScriptOutcome::Kind::type:
            answer(AnswerKind::type, outcome.text);
        case ScriptOutcome::Kind::memory:
            answer(AnswerKind::memory, {});
        case ScriptOutcome::Kind::time:
            endProcess(script_protocol::kOutOfTime);
        }
        refuse("the engine ended in an unknown way");
    } catch (const std::bad_alloc&) {
        answer(AnswerKind::memory, {});
    }
}

} // namespace

int main(int argc, char** argv)
{
    prepareEvaluatorProcess();
    if (argc != 3)
        refuse(
            "usage: quenzitScript <memory bound in bytes> <time limit in ms>, the request on standard input");
    const std::size_t memoryLimit = argument(argv[1], "the memory bound", 1, kScriptMemoryArgumentMax);
    const std::chrono::milliseconds timeLimit(
        argument(argv[2], "the time limit", 1, kScriptTimeArgumentMaxMs));
    if (processorTime() == std::chrono::nanoseconds::max())
        refuse("the processor time cannot be read");
    // Counted from this process's start: the processor time the process has taken in all.
    startWatchdog(timeLimit + kScriptWatchdogMargin);
    Evaluation evaluation {memoryLimit, timeLimit};
    if (!runOnThread(kScriptEngineThreadStack, evaluate, &evaluation))
        refuse("the engine's thread could not be started");
    refuse("the engine ended in an unknown way");
}
