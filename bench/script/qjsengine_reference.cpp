#include "qjsengine_reference.h"

#include <QString>

namespace quenzit::bench {

namespace {

// The script through an indirect eval, in the global scope like a script of its own; its input
// parsed and its result written with the engine's own JSON.
constexpr const char* kHelpers = R"JS((function () {
    const globalEval = eval, parse = JSON.parse, stringify = JSON.stringify;
    return function (program, input) {
        const callMain = globalEval(program);
        const result = callMain(parse(input));
        return result !== null && typeof result === "object" && !Array.isArray(result)
            ? stringify(result) : undefined;
    };
})())JS";

QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

QJSEngineReference::QJSEngineReference()
{
    run_ = engine_.evaluate(QString::fromUtf8(kHelpers));
}

std::optional<std::string> QJSEngineReference::run(std::string_view script, std::string_view configJson)
{
    const QString program
        = fromUtf8(script) + QStringLiteral("\n;(function (config) { return main(config); })");
    const QJSValue output = run_.call({QJSValue(program), QJSValue(fromUtf8(configJson))});
    if (!output.isString())
        return std::nullopt;
    return output.toString().toStdString();
}

} // namespace quenzit::bench
