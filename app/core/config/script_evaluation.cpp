#include "core/config/script_evaluation.h"

#include "common/time/future_result.h"
#include "core/config/real_profile.h"

#include <QCoro/QCoroFuture>
#include <QJSEngine>
#include <QJSValue>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <mutex>
#include <new>
#include <thread>
#include <variant>

#ifdef _WIN32
#include <windows.h>

#include <psapi.h>
#else
#include <unistd.h>
#endif

namespace quenzit {

namespace {

// Taken before the script runs, so a script that replaces JSON, Array, Object or String cannot
// change how its input is read, how its result is checked or how its exception is told. The
// script runs through an indirect eval, which evaluates it in the global scope like a script of
// its own, and the try block is what notices every exception, also a thrown value that is not an
// Error.
constexpr const char* kHelpers = R"JS((function () {
    const globalEval = eval, parse = JSON.parse, stringify = JSON.stringify, isArray = Array.isArray;
    const getPrototypeOf = Object.getPrototypeOf, objectPrototype = Object.prototype;
    const promisePrototype = Promise.prototype, toText = String;
    function kind(value) {
        if (value === undefined) return "undefined";
        if (value === null) return "null";
        if (typeof value === "function") return "a function";
        if (typeof value !== "object") return "a " + typeof value;
        if (isArray(value)) return "an array";
        const prototype = getPrototypeOf(value);
        if (prototype === promisePrototype) return "a promise";
        if (prototype !== objectPrototype && prototype !== null) return "an object that is not plain";
        return "object";
    }
    return function (program, input) {
        try {
            const callMain = globalEval(program);
            const result = callMain(parse(input));
            const resultKind = kind(result);
            return resultKind === "object" ? ["object", stringify(result)] : ["type", resultKind];
        } catch (error) {
            try {
                return ["exception", toText(error)];
            } catch (unprintable) {
                return ["exception", "an exception that cannot be shown as text"];
            }
        }
    };
})())JS";

std::string limitText(std::chrono::milliseconds limit)
{
    if (limit.count() % 1000 == 0)
        return std::to_string(limit.count() / 1000) + " s";
    return std::to_string(limit.count()) + " ms";
}

std::string memoryText(std::size_t bytes)
{
    constexpr std::size_t mib = std::size_t(1024) * 1024;
    if (bytes % mib == 0)
        return std::to_string(bytes / mib) + " MiB";
    return std::to_string(bytes) + " bytes";
}

// Stops the engine when the script runs past the time limit or the client's memory grows past the
// memory limit while it runs. The engine belongs to the evaluating thread; interrupting it is the
// one call that may come from another.
class Watchdog {
public:
    enum class Reason { none, time, memory };

    Watchdog(QJSEngine& engine, std::chrono::milliseconds limit, std::size_t memoryLimit)
        : baseline_(residentMemory())
        , thread_([this, &engine, limit, memoryLimit] {
            // Often enough that a script filling memory as fast as the engine can is stopped
            // within a few of its steps.
            constexpr std::chrono::milliseconds kLook {5};
            const auto deadline = std::chrono::steady_clock::now() + limit;
            std::unique_lock lock(mutex_);
            while (!done_) {
                const auto now = std::chrono::steady_clock::now();
                if (now >= deadline) {
                    fire(engine, Reason::time);
                    return;
                }
                const std::size_t resident = residentMemory();
                if (baseline_ != 0 && resident > baseline_ && resident - baseline_ > memoryLimit) {
                    fire(engine, Reason::memory);
                    return;
                }
                finished_.wait_for(
                    lock, std::min<std::chrono::steady_clock::duration>(kLook, deadline - now));
            }
        })
    { }
    ~Watchdog() { stop(); }

    void stop()
    {
        {
            const std::lock_guard lock(mutex_);
            done_ = true;
        }
        finished_.notify_all();
        if (thread_.joinable())
            thread_.join();
    }
    Reason fired() const { return fired_; }

private:
    void fire(QJSEngine& engine, Reason reason)
    {
        fired_ = reason;
        engine.setInterrupted(true);
    }

    std::mutex mutex_;
    std::condition_variable finished_;
    bool done_ = false;
    std::atomic<Reason> fired_ = Reason::none;
    const std::size_t baseline_;
    std::thread thread_;
};

} // namespace

Json evaluateScript(std::string_view script, std::string_view configJson, std::chrono::milliseconds limit,
    std::size_t memoryLimit)
{
    const std::string tooMuchMemory
        = "the override script used more than " + memoryText(memoryLimit) + " of memory and was stopped";
    std::string outcome;
    std::string detail;
    try {
        QJSEngine engine;
        engine.installExtensions(QJSEngine::ConsoleExtension);
        Watchdog watchdog(engine, limit, memoryLimit);

        const QJSValue run = engine.evaluate(QString::fromUtf8(kHelpers));
        // `main` is called from the same program as the script, so it is reachable however the
        // script declares it; the line break ends a last line that is a comment.
        const QString program = QString::fromUtf8(script.data(), static_cast<qsizetype>(script.size()))
            + QStringLiteral("\n;(function (config) { return main(config); })");
        const QJSValue output = run.call({QJSValue(program),
            QJSValue(QString::fromUtf8(configJson.data(), static_cast<qsizetype>(configJson.size())))});
        watchdog.stop();
        if (watchdog.fired() == Watchdog::Reason::time)
            throw ScriptError(
                "the override script did not finish within " + limitText(limit) + " and was stopped");
        if (watchdog.fired() == Watchdog::Reason::memory)
            throw ScriptError(tooMuchMemory);
        if (!output.isArray())
            throw ScriptError(output.toString().toStdString());
        outcome = output.property(0).toString().toStdString();
        detail = output.property(1).toString().toStdString();
    } catch (const std::bad_alloc&) {
        // The engine and all it held are gone by now; the client goes on.
        throw ScriptError(tooMuchMemory);
    }

    if (outcome == "exception")
        throw ScriptError(detail);
    if (outcome == "type")
        throw ConfigTypeError("the override script's main must return an object, not " + detail);
    return Json::parse(detail);
}

std::size_t residentMemory()
{
#ifdef _WIN32
    PROCESS_MEMORY_COUNTERS counters {};
    if (!K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters))
        return 0;
    return counters.WorkingSetSize;
#else
    // The second field of statm: resident pages.
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm)
        return 0;
    unsigned long size = 0;
    unsigned long resident = 0;
    const int read = std::fscanf(statm, "%lu %lu", &size, &resident);
    std::fclose(statm);
    if (read != 2)
        return 0;
    return std::size_t(resident) * std::size_t(::sysconf(_SC_PAGESIZE));
#endif
}

QCoro::Task<Json> handleEvaluate(
    std::string script, Json config, std::chrono::milliseconds limit, std::size_t memoryLimit)
{
    if (!config.is_object())
        throw ConfigTypeError(
            "the configuration must be a mapping, not " + std::string(jsonKindName(config)));
    if (Json& providers = config["proxy-providers"]; providers.is_null())
        providers = Json::object();
    std::string input = config.dump(-1, ' ', false, Json::error_handler_t::replace);

    using Outcome = std::variant<Json, std::exception_ptr>;
    QFuture<Outcome> evaluating = QtConcurrent::run(
        [script = std::move(script), input = std::move(input), limit, memoryLimit]() -> Outcome {
            try {
                return evaluateScript(script, input, limit, memoryLimit);
            } catch (...) {
                return std::current_exception();
            }
        });
    // Taken, not copied: the script's result is the whole configuration.
    Outcome outcome = co_await takeFutureResult(std::move(evaluating));
    if (auto* error = std::get_if<std::exception_ptr>(&outcome))
        std::rethrow_exception(*error);
    co_return std::move(std::get<Json>(outcome));
}

} // namespace quenzit
