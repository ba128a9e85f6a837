#include "script_engine.h"

#include <QString>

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

QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

ScriptEngine::ScriptEngine()
{
    engine_.installExtensions(QJSEngine::ConsoleExtension);
    run_ = engine_.evaluate(QString::fromUtf8(kHelpers));
}

std::pair<script_protocol::AnswerKind, std::string> ScriptEngine::run(
    std::string_view script, std::string_view configJson)
{
    using script_protocol::AnswerKind;
    // `main` is called from the same program as the script, so it is reachable however the
    // script declares it; the line break ends a last line that is a comment.
    const QString program
        = fromUtf8(script) + QStringLiteral("\n;(function (config) { return main(config); })");
    const QJSValue output = run_.call({QJSValue(program), QJSValue(fromUtf8(configJson))});
    if (!output.isArray())
        return {AnswerKind::exception, output.toString().toStdString()};
    const QString kind = output.property(0).toString();
    std::string text = output.property(1).toString().toStdString();
    if (kind == QLatin1String("object"))
        return {AnswerKind::object, std::move(text)};
    if (kind == QLatin1String("type"))
        return {AnswerKind::type, std::move(text)};
    return {AnswerKind::exception, std::move(text)};
}

} // namespace quenzit
