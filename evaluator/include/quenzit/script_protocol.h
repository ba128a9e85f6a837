#pragma once

// What the client and the override-script evaluator (quenzitScript) say to each other. The client
// starts the evaluator for one evaluation with two arguments, the memory bound in bytes (what the
// evaluation may take beyond what the evaluator holds once it has its engine and the request) and
// the time limit in milliseconds, which counts the evaluator's own processor time (all of it, from
// its start): the evaluator stops the script itself once it has taken that much, its watchdog
// ends it kScriptWatchdogMargin later whatever the engine is doing, and the system's own
// processor-time bound, scriptSystemTimeBound(limit), is a backstop well above both. The wall
// clock only bounds an evaluation that makes no progress: one whose processor time has not moved
// for kScriptStallWindow (quenzit/script_progress.h). Their ranges and every other bound:
// quenzit/script_limits.h.
//
// Request, on standard input: the script's length in bytes in decimal and a line break, the
// script, then the configuration's JSON text up to the end of the input.
// Answer, on standard output: a kind word and a line break, then the kind's text (an exception's
// text as the script raised it, line breaks and all); the evaluator then exits with 0. It exits
// with kRefused, answering nothing and saying why on its error output, when its arguments are out
// of range or cannot be read, the request cannot be read or the bounds cannot be set; with
// kOutOfTime, answering nothing, when it stopped the script at the processor-time limit itself
// (or the system warned it at its own bound); and with kStalled, answering nothing, when it made no
// progress for kScriptStallWindow. What the script writes to the console goes to its error output,
// one line per call, each starting "[script] ".
// Free of Qt, as the evaluator is.
#include <charconv>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quenzit::script_protocol {

enum class AnswerKind {
    object, // the JSON text of the object `main` returned
    exception, // the engine's text of the exception the script raised
    type, // what `main` returned instead of a plain object ("a number", "an array" ...)
    memory, // the script reached the memory bound; no text
};

struct Answer {
    AnswerKind kind;
    std::string_view text;
};

struct Request {
    std::string_view script;
    std::string_view config;
};

inline constexpr int kRefused = 2;
inline constexpr int kOutOfTime = 3;
// The evaluator took no processor time for kScriptStallWindow: it made no progress (blocked writing
// output nobody reads, the request never sent).
inline constexpr int kStalled = 4;
// The longest kind word and its line break: the answer is this much longer than its text at most.
inline constexpr std::size_t kAnswerHeadRoom = 10;

// A whole decimal count, nothing before or after it.
inline std::optional<std::size_t> readCount(std::string_view text)
{
    std::size_t count = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, count);
    if (text.empty() || error != std::errc() || stop != end)
        return std::nullopt;
    return count;
}

inline std::string requestHead(std::size_t scriptBytes)
{
    return std::to_string(scriptBytes) + '\n';
}

inline std::optional<Request> readRequest(std::string_view input)
{
    const std::size_t lineEnd = input.find('\n');
    if (lineEnd == std::string_view::npos)
        return std::nullopt;
    const std::optional<std::size_t> length = readCount(input.substr(0, lineEnd));
    const std::string_view rest = input.substr(lineEnd + 1);
    if (!length || *length > rest.size())
        return std::nullopt;
    return Request {rest.substr(0, *length), rest.substr(*length)};
}

inline constexpr std::string_view kindWord(AnswerKind kind)
{
    switch (kind) {
    case AnswerKind::object:
        return "object";
    case AnswerKind::exception:
        return "exception";
    case AnswerKind::type:
        return "type";
    case AnswerKind::memory:
        return "memory";
    }
    return {};
}

inline std::string answerHead(AnswerKind kind)
{
    return std::string(kindWord(kind)) + '\n';
}

inline std::optional<Answer> readAnswer(std::string_view output)
{
    const std::size_t lineEnd = output.find('\n');
    if (lineEnd == std::string_view::npos)
        return std::nullopt;
    const std::string_view word = output.substr(0, lineEnd);
    for (const AnswerKind kind :
        {AnswerKind::object, AnswerKind::exception, AnswerKind::type, AnswerKind::memory}) {
        if (word == kindWord(kind))
            return Answer {kind, output.substr(lineEnd + 1)};
    }
    return std::nullopt;
}

} // namespace quenzit::script_protocol
