// quenzitScript: evaluates one override script for the client, in a process of its own, so that
// the operating system bounds what the script takes and the client can end it at its time limit
// whatever the engine is doing; a watchdog of its own ends it shortly after, should no client do
// so. The request and the answer are in quenzit/script_protocol.h, the bounds in
// quenzit/script_limits.h.
#include "process_bounds.h"
#include "script_engine.h"

#include "quenzit/script_limits.h"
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
    std::_Exit(script_protocol::kRefused);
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
// a large heap would only delay the answer's end.
[[noreturn]] void answer(AnswerKind kind, std::string_view text)
{
    const std::string head = script_protocol::answerHead(kind);
    const bool written = std::fwrite(head.data(), 1, head.size(), stdout) == head.size()
        && (text.empty() || std::fwrite(text.data(), 1, text.size(), stdout) == text.size())
        && std::fflush(stdout) == 0;
    std::_Exit(written ? 0 : script_protocol::kRefused);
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

// Ends the process at `deadline`, whatever the engine is doing: a regular expression that
// backtracks never reaches the engine's interrupt check, and a write the client no longer reads
// blocks. The processor-time bound of the system does not act everywhere (not under wine).
void startWatchdog(std::chrono::steady_clock::time_point deadline)
{
    try {
        std::thread([deadline] {
            std::this_thread::sleep_until(deadline);
            std::_Exit(script_protocol::kOutOfTime);
        }).detach();
    } catch (const std::system_error&) {
        refuse("the watchdog could not be started");
    }
}

} // namespace

int main(int argc, char** argv)
{
    const auto started = std::chrono::steady_clock::now();
    prepareEvaluatorProcess();
    if (argc != 3)
        refuse(
            "usage: quenzitScript <memory bound in bytes> <time limit in ms>, the request on standard input");
    const std::size_t memoryLimit = argument(argv[1], "the memory bound", 1, kScriptMemoryArgumentMax);
    const std::size_t timeLimitMs = argument(argv[2], "the time limit", 1, kScriptTimeArgumentMaxMs);
    ScriptEngine::Bounds bounds;
    bounds.memory = memoryLimit;
    bounds.stack = std::min(kScriptEngineStack, threadStackSize() / 2);
    // Measured from this process's start, so the client, whose clock started first, ends an
    // evaluation at its own limit before this one does; this stops a script whose client is gone.
    bounds.deadline = started + std::chrono::milliseconds(timeLimitMs);
    startWatchdog(bounds.deadline + kScriptWatchdogMargin);
    try {
        // Made while the client is still writing the request.
        ScriptEngine engine(bounds);
        if (!engine)
            refuse("the engine could not be created");
        const std::string input = readInput();
        const std::optional<script_protocol::Request> request = script_protocol::readRequest(input);
        if (!request)
            refuse("the request is not one the client sends");
        // The engine's own bounds come first; the system's, a little wider (room for the C
        // library's own bookkeeping), catch what the engine does not count, and a run that never
        // reaches the engine's interrupt check: past the time limit plus 2 s of processor time
        // the system ends the process.
        const auto backstop = std::chrono::seconds(timeLimitMs / 1000 + 2);
        if (!boundEvaluatorProcess(memoryLimit + memoryLimit / 2, backstop))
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
            std::_Exit(script_protocol::kOutOfTime);
        }
        refuse("the engine ended in an unknown way");
    } catch (const std::bad_alloc&) {
        answer(AnswerKind::memory, {});
    }
}
