#pragma once

// Fakes of the desktop shell's inputs and outputs, for the manager tests and the action tests that
// watch what the shell is asked.
#include "common/time/completer.h"
#include "core/shell/proxy_plugin.h"
#include "core/shell/shell_log.h"
#include "state/stream_controller.h"

#include <deque>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace quenzit::test {

// A value with a stream that delivers the current value on listening, then every new value.
template <class T> class FakeValue {
public:
    explicit FakeValue(T value)
        : value_(std::move(value))
    { }
    Stream<T> stream()
    {
        return Stream<T>([this](typename Stream<T>::OnData onData, typename Stream<T>::OnError onError) {
            auto subscription = controller_.stream().listen(onData, onError);
            onData(value_);
            return subscription;
        });
    }
    void set(T value)
    {
        value_ = std::move(value);
        controller_.add(value_);
    }
    const T& get() const { return value_; }

private:
    T value_;
    StreamController<T> controller_;
};

// The system-proxy plug-in as the manager sees it: records every request and answers it when the
// test says (or at once, with `autoAnswer`).
class FakeSystemProxy final : public SystemProxyControl {
public:
    struct Request {
        std::string text; // "start 7890 [a, b]" or "stop"
        Completer<std::optional<bool>> answer;
        std::optional<std::string> failure;
    };

    std::optional<std::optional<bool>> autoAnswer = std::optional<bool>(true);
    std::deque<Request> requests;

    QCoro::Task<std::optional<bool>> startProxy(int port, std::vector<std::string> bypass) override
    {
        std::string text = "start " + std::to_string(port) + " [";
        for (std::size_t i = 0; i < bypass.size(); ++i)
            text += (i ? ", " : "") + bypass[i];
        return wait(text + "]");
    }
    QCoro::Task<std::optional<bool>> stopProxy() override { return wait("stop"); }

    std::vector<std::string> texts() const
    {
        std::vector<std::string> result;
        for (const auto& request : requests)
            result.push_back(request.text);
        return result;
    }
    // Answers the oldest unanswered request.
    void answer(std::optional<bool> value) { unanswered().answer.complete(value); }
    void fail(const std::string& text)
    {
        Request& request = unanswered();
        request.failure = text;
        request.answer.complete(std::nullopt);
    }
    std::size_t pending() const
    {
        std::size_t count = 0;
        for (const auto& request : requests)
            count += request.answer.isCompleted() ? 0 : 1;
        return count;
    }

private:
    Request& unanswered()
    {
        for (auto& request : requests) {
            if (!request.answer.isCompleted())
                return request;
        }
        throw std::logic_error("no request waits for an answer");
    }

    QCoro::Task<std::optional<bool>> wait(std::string text)
    {
        requests.push_back({std::move(text), {}, {}});
        Request& request = requests.back();
        if (autoAnswer)
            request.answer.complete(*autoAnswer);
        auto answer = request.answer;
        auto waiting = answer.future();
        const std::optional<bool> value = co_await std::move(waiting);
        if (request.failure)
            throw std::runtime_error(*request.failure);
        co_return value;
    }
};

// Collects both logs as "level text" and "LEVEL [module] text".
struct RecordedLogs {
    std::vector<std::string> app;
    std::vector<std::string> diagnostic;

    ShellLog sink()
    {
        return {[this](LogLevel level, const std::string& text) {
                    app.push_back(std::string(enumName(level)) + " " + text);
                },
            [this](DiagnosticLogLevel level, std::string_view module, std::string_view text) {
                diagnostic.push_back(std::string(diagnosticLevelLabel(level)) + " [" + std::string(module)
                    + "] " + std::string(text));
            }};
    }
};

} // namespace quenzit::test
