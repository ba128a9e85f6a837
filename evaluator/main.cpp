// quenzitScript: evaluates one override script for the client, in a process of its own, so that
// the operating system bounds what the script takes and the client can end it at its time limit
// whatever the engine is doing. The request and the answer are in quenzit/script_protocol.h.
#include "process_bounds.h"
#include "script_engine.h"

#include "quenzit/script_protocol.h"

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>

namespace {

using namespace quenzit;
using script_protocol::AnswerKind;

[[noreturn]] void refuse(const char* why)
{
    std::fprintf(stderr, "quenzitScript: %s\n", why);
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
        && std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0;
    std::_Exit(written ? 0 : script_protocol::kRefused);
}

} // namespace

int main(int argc, char** argv)
{
    prepareEvaluatorProcess();
    const std::optional<std::size_t> memoryLimit
        = argc == 3 ? script_protocol::readCount(argv[1]) : std::nullopt;
    const std::optional<std::size_t> timeLimitMs
        = argc == 3 ? script_protocol::readCount(argv[2]) : std::nullopt;
    if (!memoryLimit || !timeLimitMs)
        refuse(
            "usage: quenzitScript <memory bound in bytes> <time limit in ms>, the request on standard input");
    // The engine needs an application object; no event loop runs. Both are made while the client
    // is still writing the request.
    QCoreApplication application(argc, argv);
    try {
        ScriptEngine engine;
        const std::string input = readInput();
        const std::optional<script_protocol::Request> request = script_protocol::readRequest(input);
        if (!request)
            refuse("the request is not one the client sends");
        // The client ends the evaluation at its time limit; this backstop ends one whose client is
        // gone, once it has used a little more processor time than that.
        const auto backstop = std::chrono::seconds(*timeLimitMs / 1000 + 2);
        // What the process holds up to here is its own; the script's evaluation gets the bound.
        if (!boundEvaluatorProcess(*memoryLimit, backstop))
            refuse("the operating system did not bound the evaluation");
        const auto [kind, text] = engine.run(request->script, request->config);
        answer(kind, text);
    } catch (const std::bad_alloc&) {
        answer(AnswerKind::memory, {});
    }
}
