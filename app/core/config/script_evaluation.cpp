#include "core/config/script_evaluation.h"

#include "common/time/future_result.h"
#include "core/config/real_profile.h"

#include <QCoro/QCoroFuture>
#include <QJSEngine>
#include <QJSValue>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <variant>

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

// Stops the engine when the script runs past the limit. The engine belongs to the evaluating
// thread; interrupting it is the one call that may come from another.
class Watchdog {
public:
    Watchdog(QJSEngine& engine, std::chrono::milliseconds limit)
        : thread_([this, &engine, limit] {
            std::unique_lock lock(mutex_);
            if (!finished_.wait_for(lock, limit, [this] { return done_; })) {
                fired_ = true;
                engine.setInterrupted(true);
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
    bool fired() const { return fired_; }

private:
    std::mutex mutex_;
    std::condition_variable finished_;
    bool done_ = false;
    std::atomic<bool> fired_ = false;
    std::thread thread_;
};

} // namespace

Json evaluateScript(std::string_view script, std::string_view configJson, std::chrono::milliseconds limit)
{
    QJSEngine engine;
    engine.installExtensions(QJSEngine::ConsoleExtension);
    Watchdog watchdog(engine, limit);

    const QJSValue run = engine.evaluate(QString::fromUtf8(kHelpers));
    // `main` is called from the same program as the script, so it is reachable however the script
    // declares it; the line break ends a last line that is a comment.
    const QString program = QString::fromUtf8(script.data(), static_cast<qsizetype>(script.size()))
        + QStringLiteral("\n;(function (config) { return main(config); })");
    const QJSValue output = run.call({QJSValue(program),
        QJSValue(QString::fromUtf8(configJson.data(), static_cast<qsizetype>(configJson.size())))});
    watchdog.stop();
    if (watchdog.fired())
        throw ScriptError(
            "the override script did not finish within " + limitText(limit) + " and was stopped");
    if (!output.isArray())
        throw ScriptError(output.toString().toStdString());

    const std::string outcome = output.property(0).toString().toStdString();
    const std::string detail = output.property(1).toString().toStdString();
    if (outcome == "exception")
        throw ScriptError(detail);
    if (outcome == "type")
        throw ConfigTypeError("the override script's main must return an object, not " + detail);
    return Json::parse(detail);
}

QCoro::Task<Json> handleEvaluate(std::string script, Json config, std::chrono::milliseconds limit)
{
    if (!config.is_object())
        throw ConfigTypeError(
            "the configuration must be a mapping, not " + std::string(jsonKindName(config)));
    if (Json& providers = config["proxy-providers"]; providers.is_null())
        providers = Json::object();
    std::string input = config.dump(-1, ' ', false, Json::error_handler_t::replace);

    using Outcome = std::variant<Json, std::exception_ptr>;
    QFuture<Outcome> evaluating
        = QtConcurrent::run([script = std::move(script), input = std::move(input), limit]() -> Outcome {
              try {
                  return evaluateScript(script, input, limit);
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
